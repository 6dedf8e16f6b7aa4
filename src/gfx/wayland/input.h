// Input from the compositor's seats as the display's input: the seats as they come and go (a
// seat may come late, or never: the show then runs without input, and a signal or the
// window's close ends it), their keyboards (keyboard.h) and pointers (pointer.h), keys
// repeated at the compositor's rate and delay, and one queue of input for the program or its
// open box. What an event asks of the rest of the display (the F11 switch, the picture's
// coordinates for the mouse) goes to its route.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "gfx/display/display.h"
#include "gfx/display/input_queue.h"
#include "gfx/wayland/connection.h"
#include "gfx/wayland/input_sink.h"

struct wl_cursor_theme;
struct wl_pointer;
struct wl_surface;
struct xkb_context;

namespace gfx::wl {

class Seat;

class Input final : public InputSink, private SeatHandler {
public:
    // Queues the input in `queue`.
    Input(Connection& connection, InputRoute& route, InputQueue& queue);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Takes the compositor's seats, those there and those to come.
    void start() { connection_.handSeatsTo(this); }

    void push(const InputEvent& input) override;

    // Queues the repeats of the held key that are due at `now` (in pace ticks).
    void repeatUntil(std::uint64_t now);
    // When the held key repeats next; none while no key repeats.
    [[nodiscard]] std::optional<std::uint64_t> nextRepeat() const;

    // The cursor over the show: the desktop's arrow, or none.
    void showCursor(bool shown);
    // From now on the pointer's moves, other buttons and wheel are input too.
    void watchPresence() { presence_ = true; }

    // For the keyboards and pointers.
    [[nodiscard]] InputRoute& route() const override { return route_; }
    [[nodiscard]] xkb_context* xkb() const override { return xkb_; }
    [[nodiscard]] bool watchesPresence() const override { return presence_; }
    void keyDown(const Keyboard& from, std::uint32_t key, unsigned vk, int rate,
                 int delayMs) override;
    void keyUp(const Keyboard& from, std::optional<std::uint32_t> key = std::nullopt) override;
    void cursorFor(wl_pointer* pointer, std::uint32_t serial) override;
    void pointerGone(const wl_pointer* pointer) override;

private:
    void seatAdded(wl_seat* seat, std::uint32_t name) override;
    bool seatRemoved(std::uint32_t name) override;
    // The cursor's picture on its surface; false where there is no cursor theme at all.
    bool loadCursor();

    Connection& connection_;
    InputRoute& route_;
    xkb_context* xkb_ = nullptr;
    bool presence_ = false;
    std::vector<std::unique_ptr<Seat>> seats_;
    InputQueue& queue_;

    struct Repeat {
        const Keyboard* from = nullptr;
        std::uint32_t key = 0;
        unsigned vk = 0;
        std::uint64_t next = 0;
        std::uint64_t interval = 0;
    };
    std::optional<Repeat> repeat_;

    bool cursorShown_ = true;
    wl_pointer* cursorPointer_ = nullptr;  // the pointer last over the show, and its serial
    std::uint32_t cursorSerial_ = 0;
    wl_cursor_theme* cursorTheme_ = nullptr;
    wl_surface* cursorSurface_ = nullptr;
    int hotspotX_ = 0;
    int hotspotY_ = 0;
    bool cursorTried_ = false;
};

}  // namespace gfx::wl
