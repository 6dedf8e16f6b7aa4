/*
 * Turns a wl_pointer's events into InputEvents and pushes them into the InputSink. The enter
 * callback finds out whether the pointer is over a surface of the show, and moves, buttons and
 * wheel give input only while it is. The position is stored as it comes, because a button event
 * carries none: a click lands where the last enter or motion left the pointer. Clicks are given in
 * picture pixels, while moves stay in logical ones and, like touches, are pushed only where
 * presence is watched.
 */
#include "gfx/wayland/pointer.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <tuple>

#include "gfx/wayland/input_sink.h"

namespace gfx::wl {
namespace {

// Unused events still need a handler each, since libwayland aborts when one arrives for a null
// entry.
void frame(void*, wl_pointer*) {}
void axisSource(void*, wl_pointer*, std::uint32_t) {}
void axisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void axisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
void axisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

}  // namespace

Pointer::Pointer(InputSink& input, wl_pointer* pointer) : input_(input), pointer_(pointer)
{
    // Static because libwayland keeps the table's address, not a copy, and reads it long after the
    // constructor has returned.
    static constexpr wl_pointer_listener kListener{.enter = enter,
                                                   .leave = leave,
                                                   .motion = motion,
                                                   .button = button,
                                                   .axis = axis,
                                                   .frame = frame,
                                                   .axis_source = axisSource,
                                                   .axis_stop = axisStop,
                                                   .axis_discrete = axisDiscrete,
                                                   .axis_value120 = axisValue120};
    wl_pointer_add_listener(pointer_, &kListener, this);
}

Pointer::~Pointer()
{
    // Said while the proxy still exists, since the sink is told by it which pointer is meant.
    input_.pointerGone(pointer_);
    if (wl_pointer_get_version(pointer_) >= WL_POINTER_RELEASE_SINCE_VERSION)
        wl_pointer_release(pointer_);
    else
        wl_pointer_destroy(pointer_);
}

void Pointer::enter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface,
                    std::int32_t x, std::int32_t y)
{
    auto* self = static_cast<Pointer*>(data);
    // The surface can be null when it was destroyed while the event was on its way.
    self->over_ = surface && self->input_.route().ours(surface);
    self->x_ = wl_fixed_to_double(x);
    self->y_ = wl_fixed_to_double(y);
    // Over something else, such as a window's frame, the cursor is left to its owner.
    if (!self->over_) return;
    // Wayland accepts a cursor only with the serial of the enter event, so it is handed on here.
    self->input_.cursorFor(pointer, serial);
    // Where the pointer is, for the moves that follow to be measured from.
    if (self->input_.watchesPresence())
        self->input_.push(InputEvent{.kind = InputKind::PointerMove,
                                     .x = static_cast<int>(self->x_),
                                     .y = static_cast<int>(self->y_)});
}

void Pointer::leave(void* data, wl_pointer* pointer, std::uint32_t, wl_surface*)
{
    auto* self = static_cast<Pointer*>(data);
    self->over_ = false;
    self->input_.pointerGone(pointer);
}

void Pointer::motion(void* data, wl_pointer*, std::uint32_t, std::int32_t x, std::int32_t y)
{
    auto* self = static_cast<Pointer*>(data);
    // Stored before the check, so that a later click has the right place even where moves are not
    // reported.
    self->x_ = wl_fixed_to_double(x);
    self->y_ = wl_fixed_to_double(y);
    if (!self->over_ || !self->input_.watchesPresence()) return;
    self->input_.push(InputEvent{.kind = InputKind::PointerMove,
                                 .x = static_cast<int>(self->x_),
                                 .y = static_cast<int>(self->y_)});
}

void Pointer::touched()
{
    if (over_ && input_.watchesPresence()) input_.push(InputEvent{.kind = InputKind::Touch});
}

void Pointer::axis(void* data, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t)
{
    // Direction and distance are ignored: an axis event is one touch, whatever its size.
    static_cast<Pointer*>(data)->touched();
}

void Pointer::button(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button,
                     std::uint32_t state)
{
    auto* self = static_cast<Pointer*>(data);
    // Other buttons count on the press alone, so one click makes one touch and not two.
    if (button != BTN_LEFT) {
        if (state == WL_POINTER_BUTTON_STATE_PRESSED) self->touched();
        return;
    }
    if (!self->over_) return;
    InputEvent out;
    out.kind =
        state == WL_POINTER_BUTTON_STATE_PRESSED ? InputKind::LButtonDown : InputKind::LButtonUp;
    // The stored position is in the surface's logical pixels; the route turns it into the
    // picture's, so the click hits what is drawn there at any scale.
    std::tie(out.x, out.y) = self->input_.route().toPicture(self->x_, self->y_);
    self->input_.push(out);
}

}  // namespace gfx::wl
