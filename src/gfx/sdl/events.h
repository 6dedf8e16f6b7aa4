// SDL's events as the display's input: pumped from SDL (when the display's loop asks: every
// millisecond of the idle passes, and in the waits), translated (keys.h), and queued for the
// program, or handed to the open message box. What an event asks of the rest of the display (a
// repaint, the F11 switch, the picture's coordinates for the mouse) goes to its route; a foreign
// window's end becomes one close request.
#pragma once

#include <chrono>
#include <optional>
#include <utility>

#include "gfx/display/display.h"
#include "gfx/display/input_queue.h"

union SDL_Event;

namespace gfx::sdl {

// What the display does with the events that are not input for the program.
class EventRoute {
public:
    // The window was exposed or resized: show all of it again.
    virtual void windowExposed() = 0;
    // Whether the display takes `input` itself (the F11 switch), in which case it is gone.
    virtual bool takesInput(const InputEvent& input) = 0;
    // The picture pixel under window position (x, y).
    [[nodiscard]] virtual std::pair<int, int> toPicture(int x, int y) const = 0;

protected:
    ~EventRoute() = default;
};

class Events {
public:
    // Queues the program's input in `queue`.
    Events(EventRoute& route, InputQueue& queue) : route_(route), queue_(queue) {}

    // Drawing into a window that is not ours: its end is heard, once, as a close request.
    void watchForeignWindow() { foreign_ = true; }
    // Watching for a person (velloran --saver): pointer moves and touches are input too.
    void watchPresence() { presence_ = true; }
    // Takes everything SDL has now.
    void pump();
    // Waits up to `timeoutMs` (-1: without end) for an event and takes it; true when one came.
    bool waitOne(int timeoutMs);
    // The next input for the open message box, if one comes within `sliceMs`.
    [[nodiscard]] std::optional<InputEvent> nextForBox(int sliceMs);
    // Sleeps for `wait`, ended early when the foreign window goes (its close request queued).
    void sleepWatchingWindow(std::chrono::microseconds wait);

    // The foreign window has gone.
    [[nodiscard]] bool closeAsked() const { return closeAsked_; }

private:
    void take(const SDL_Event& event);
    // The input an SDL event stands for, in the program's screen pixels.
    std::optional<InputEvent> translate(const SDL_Event& event);
    // The foreign window's owner has destroyed it (as `event`, or an X error, says): once, a
    // close request, and the show is over as after a window-manager close.
    std::optional<InputEvent> closeOnceWindowGone(const SDL_Event* event = nullptr);

    EventRoute& route_;
    InputQueue& queue_;
    bool foreign_ = false;
    bool presence_ = false;
    bool closeAsked_ = false;  // the foreign window went: one close request
};

}  // namespace gfx::sdl
