// What a seat's keyboard and pointer hand their input to (the display's Input): the queue, the
// held key's repeat, the cursor, and the route to the rest of the display.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "gfx/display/display.h"

struct wl_pointer;
struct wl_surface;
struct xkb_context;

namespace gfx::wl {

class Keyboard;

// What the display does with the input that is not simply queued.
class InputRoute {
public:
    // The show's own surface (not a frame's part that libdecor draws).
    [[nodiscard]] virtual bool ours(const wl_surface* surface) const = 0;
    // Whether the display takes `input` itself (the F11 switch), in which case it is gone.
    virtual bool takesInput(const InputEvent& input) = 0;
    // The picture pixel under (x, y) of the show's surface, in logical pixels.
    [[nodiscard]] virtual std::pair<int, int> toPicture(double x, double y) const = 0;

protected:
    ~InputRoute() = default;
};

class InputSink {
public:
    [[nodiscard]] virtual InputRoute& route() const = 0;
    [[nodiscard]] virtual xkb_context* xkb() const = 0;
    // Watching for a person (velloran --saver): the pointer's moves, its other buttons and its
    // wheel are input too.
    [[nodiscard]] virtual bool watchesPresence() const = 0;
    // Queues `input`, unless the display takes it.
    virtual void push(const InputEvent& input) = 0;
    // `from`'s key `key` went down as `vk`: it repeats, where it does, `delayMs` after and then
    // `rate` times a second (0: never).
    virtual void keyDown(const Keyboard& from, std::uint32_t key, unsigned vk, int rate,
                         int delayMs) = 0;
    // Its key went up (none: every key), or the keyboard lost the focus or went.
    virtual void keyUp(const Keyboard& from, std::optional<std::uint32_t> key = std::nullopt) = 0;
    // `pointer` is over the show (from `serial`'s entry): the cursor as the program has it.
    virtual void cursorFor(wl_pointer* pointer, std::uint32_t serial) = 0;
    // It left the show, or went.
    virtual void pointerGone(const wl_pointer* pointer) = 0;

protected:
    ~InputSink() = default;
};

}  // namespace gfx::wl
