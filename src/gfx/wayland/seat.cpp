/*
 * Keeps a seat's keyboard and pointer in step with the capabilities the compositor announces,
 * giving both the same InputSink. They are made only in the capabilities callback, and let go
 * there or with the seat.
 */
#include "gfx/wayland/seat.h"

#include <wayland-client.h>

#include "gfx/wayland/keyboard.h"
#include "gfx/wayland/pointer.h"

namespace gfx::wl {

Seat::Seat(InputSink& input, wl_seat* seat, std::uint32_t name)
    : input_(input), seat_(seat), name_(name)
{
    static constexpr wl_seat_listener kListener{.capabilities = capabilities, .name = seatName};
    wl_seat_add_listener(seat_, &kListener, this);
}

Seat::~Seat()
{
    // Both devices go before the seat they were got from.
    keyboard_.reset();
    pointer_.reset();
    if (wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION)
        wl_seat_release(seat_);
    else
        wl_seat_destroy(seat_);
}

void Seat::capabilities(void* data, wl_seat* seat, std::uint32_t caps)
{
    auto* self = static_cast<Seat*>(data);
    const bool keyboard = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    // The event states the whole set anew, so a device already held is kept, not fetched again.
    if (keyboard && !self->keyboard_)
        self->keyboard_ = std::make_unique<Keyboard>(self->input_, wl_seat_get_keyboard(seat));
    else if (!keyboard)
        self->keyboard_.reset();
    const bool pointer = (caps & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (pointer && !self->pointer_)
        self->pointer_ = std::make_unique<Pointer>(self->input_, wl_seat_get_pointer(seat));
    else if (!pointer)
        self->pointer_.reset();
}

}  // namespace gfx::wl
