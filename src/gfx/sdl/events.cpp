/*
 * Turns SDL events into program input along one path: take() translates each event and queues what
 * is left, while nextForBox() returns it straight to the caller. The end of a foreign window is
 * latched in closeAsked_, which pump(), nextForBox() and the watching sleep share, so it yields a
 * single close request.
 */
#include "gfx/sdl/events.h"

#include <SDL.h>

#include <tuple>

#include "gfx/sdl/foreign_window.h"
#include "gfx/sdl/keys.h"

namespace gfx::sdl {

void Events::pump()
{
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) take(event);
    // Asked after the drain and without an event: the loop has already recorded a DestroyNotify,
    // and an X error brings no event.
    if (const auto close = closeOnceWindowGone()) queue_.push(*close);
}

bool Events::waitOne(int timeoutMs)
{
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeoutMs) != 1) return false;
    take(event);
    // True even when translate() dropped the event, so it does not promise queued input.
    return true;
}

std::optional<InputEvent> Events::nextForBox(int sliceMs)
{
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, sliceMs) != 1) return std::nullopt;
    // Comes before translate(), which swallows everything once the window has gone.
    if (const auto close = closeOnceWindowGone(&event)) return close;
    return translate(event);
}

// The window's owner may take it away during a step's sleep (screen 7 sleeps a second): the
// sleep ends then, and the close request it leaves ends the show right after the step.
void Events::sleepWatchingWindow(std::chrono::microseconds wait)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!closeAsked_) {
        // Rounded up, so a remainder under a microsecond still waits instead of counting as zero.
        const auto left =
            std::chrono::ceil<std::chrono::microseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (awaitForeignWindowEvent(left)) pump();
    }
}

std::optional<InputEvent> Events::closeOnceWindowGone(const SDL_Event* event)
{
    if (!foreign_ || closeAsked_ || !foreignWindowGone(event)) return std::nullopt;
    closeAsked_ = true;
    return InputEvent{.kind = InputKind::Close};
}

std::optional<InputEvent> Events::translate(const SDL_Event& event)
{
    if (foreign_ && foreignWindowGone(&event)) return std::nullopt;  // pump() says so
    if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        route_.windowExposed();
        return std::nullopt;
    }
    if (presence_) {
        // Returned at once, past the route's takesInput() and toPicture().
        if (auto moved = presenceEvent(event)) return moved;
    }
    std::optional<InputEvent> input = translateEvent(event);
    if (input && route_.takesInput(*input)) return std::nullopt;
    if (input && (input->kind == InputKind::LButtonDown || input->kind == InputKind::LButtonUp)) {
        // Window positions to the program's screen.
        std::tie(input->x, input->y) = route_.toPicture(input->x, input->y);
    }
    return input;
}

void Events::take(const SDL_Event& event)
{
    if (auto input = translate(event)) queue_.push(*input);
}

}  // namespace gfx::sdl
