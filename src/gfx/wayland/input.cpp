/*
 * Gathers what the seats' keyboards and pointers report into one queue, offering each input to the
 * route first. It also keeps the single key that repeats and the cursor shown over the show. A
 * keyboard starts and stops the repeat through keyDown and keyUp; repeatUntil turns the time that
 * has passed into queued presses, and nextRepeat tells when the next is due.
 */
#include "gfx/wayland/input.h"

#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <new>

#include "gfx/display/key_input.h"
#include "gfx/display/paced_presents.h"
#include "gfx/wayland/keyboard.h"
#include "gfx/wayland/seat.h"

namespace gfx::wl {
namespace {

// Repeats queued at most at once, however long the show slept meanwhile.
constexpr int kMostRepeats = 8;

}  // namespace

Input::Input(Connection& connection, InputRoute& route, InputQueue& queue)
    : connection_(connection), route_(route), queue_(queue)
{
    xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!xkb_) throw std::bad_alloc();
}

Input::~Input()
{
    // No new seat may reach an object that is going. The seats go next, while the rest still
    // stands: a keyboard's destructor calls keyUp, which reads repeat_, a member that would be
    // destroyed before seats_ if this were left to the members' own order.
    connection_.handSeatsTo(nullptr);
    seats_.clear();
    if (cursorSurface_) wl_surface_destroy(cursorSurface_);
    if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
    xkb_context_unref(xkb_);
}

void Input::seatAdded(wl_seat* seat, std::uint32_t name)
{
    seats_.push_back(std::make_unique<Seat>(*this, seat, name));
}

bool Input::seatRemoved(std::uint32_t name)
{
    return std::erase_if(seats_, [name](const auto& seat) { return seat->name() == name; }) > 0;
}

void Input::push(const InputEvent& input)
{
    if (!route_.takesInput(input)) queue_.push(input);
}

// One key repeats at a time, the last pressed on any keyboard; a key that does not repeat ends its
// own keyboard's repeat. At rate 25 and delay 600, the first repeat is due after 600 ms, the
// others 1000 / 25 = 40 ms apart.
void Input::keyDown(const Keyboard& from, std::uint32_t key, unsigned vk, int rate, int delayMs)
{
    if (rate <= 0) {
        keyUp(from);
        return;
    }
    repeat_ = Repeat{.from = &from,
                     .key = key,
                     .vk = vk,
                     .next = paceTicks() + static_cast<std::uint64_t>(delayMs) * kPaceTicksPerMs,
                     .interval = 1000 * kPaceTicksPerMs / static_cast<std::uint64_t>(rate)};
}

void Input::keyUp(const Keyboard& from, std::optional<std::uint32_t> key)
{
    if (repeat_ && repeat_->from == &from && (!key || *key == repeat_->key)) repeat_.reset();
}

void Input::repeatUntil(std::uint64_t now)
{
    if (!repeat_ || now < repeat_->next) return;
    for (int i = 0; i < kMostRepeats && now >= repeat_->next; ++i) {
        push(keyInput(repeat_->vk, true, true, repeat_->from->altHeld()));
        repeat_->next += repeat_->interval;
        if (!repeat_) return;  // the repeat switched the window, say
    }
    // Still behind after the most repeats allowed: the rest are dropped. At 40 ms apart and 1000
    // ms late, 8 are queued and the next is due 40 ms from now.
    if (now >= repeat_->next) repeat_->next = now + repeat_->interval;
}

std::optional<std::uint64_t> Input::nextRepeat() const
{
    if (!repeat_) return std::nullopt;
    return repeat_->next;
}

void Input::showCursor(bool shown)
{
    cursorShown_ = shown;
    if (cursorPointer_) cursorFor(cursorPointer_, cursorSerial_);
}

void Input::cursorFor(wl_pointer* pointer, std::uint32_t serial)
{
    // Kept even while the cursor is hidden, as showCursor needs the entry's serial to change it
    // later.
    cursorPointer_ = pointer;
    cursorSerial_ = serial;
    if (!pointer) return;
    if (cursorShown_ && loadCursor())
        wl_pointer_set_cursor(pointer, serial, cursorSurface_, hotspotX_, hotspotY_);
    else if (!cursorShown_)
        wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    connection_.flush();
}

void Input::pointerGone(const wl_pointer* pointer)
{
    // Another seat's pointer may be the one remembered, and stays.
    if (cursorPointer_ == pointer) cursorPointer_ = nullptr;
}

bool Input::loadCursor()
{
    // Tried once only: a failure is remembered too, as the missing surface.
    if (cursorTried_) return cursorSurface_ != nullptr;
    cursorTried_ = true;
    // The desktop's cursor theme (XCURSOR_THEME, XCURSOR_SIZE), else libwayland's own arrow.
    constexpr int kDefaultSize = 24;
    const char* sizeText = std::getenv("XCURSOR_SIZE");
    const int size = sizeText && std::atoi(sizeText) > 0 ? std::atoi(sizeText) : kDefaultSize;
    cursorTheme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), size, connection_.shm());
    if (!cursorTheme_) return false;
    wl_cursor* cursor = wl_cursor_theme_get_cursor(cursorTheme_, "left_ptr");
    if (!cursor) cursor = wl_cursor_theme_get_cursor(cursorTheme_, "default");
    if (!cursor || cursor->image_count == 0) return false;
    wl_cursor_image* image = cursor->images[0];
    // The buffer belongs to the theme, so the theme must outlive the surface showing it.
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer) return false;
    cursorSurface_ = wl_compositor_create_surface(connection_.compositor());
    wl_surface_attach(cursorSurface_, buffer, 0, 0);
    wl_surface_damage(cursorSurface_, 0, 0, static_cast<int32_t>(image->width),
                      static_cast<int32_t>(image->height));
    wl_surface_commit(cursorSurface_);
    hotspotX_ = static_cast<int>(image->hotspot_x);
    hotspotY_ = static_cast<int>(image->hotspot_y);
    return true;
}

}  // namespace gfx::wl
