// Drawing into an X window that is not the program's: the screen-saver daemon's, its settings
// dialog's preview, the root window. SDL makes its window from the X window but, for a window it
// did not create, hears of neither its size changes nor its end; this part of the SDL display
// does both (the X errors that say the window has gone are told apart in x_errors.h). Only the
// SDL display includes this header.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/pixels/surface.h"

struct SDL_Window;
union SDL_Event;

namespace gfx::sdl {

// What `--root` draws into: the window the screen-saver daemon names in XSCREENSAVER_WINDOW,
// else the root window of DISPLAY's screen. nullopt, with the reason, when neither can be had.
[[nodiscard]] std::optional<unsigned long> rootTarget(std::string& whyNot);

// Makes the SDL window for X window `id` (SDL_Init done) and follows it from then on. nullptr,
// with the reason, when there is no such window or it cannot be drawn into (InputOnly). One
// foreign window a process.
[[nodiscard]] SDL_Window* adoptForeignWindow(unsigned long id, std::string& whyNot);

// Where the adopted window is among the daemon's windows, one a monitor: the number of its X
// screen plus the index of the head in `heads` (those of X screen `headsScreen`) that holds its
// centre; a root window, or one on another screen, adds no head.
[[nodiscard]] unsigned placeAmongMonitors(const std::vector<Rect>& heads, int headsScreen);

// The adopted window was destroyed: an X error about it has come back, or `event` (when given)
// is the server's word that it is gone. Needs SDL_SYSWMEVENT enabled, which adopting does.
[[nodiscard]] bool foreignWindowGone(const SDL_Event* event = nullptr);

// Blocks until the X server has something for the adopted window's connection, or `wait` has
// passed; true when there is something. A sleep of the show waits here, so that the window's
// end is heard during it; to the microsecond, as the show's short sleeps (5 ms) keep its pace.
bool awaitForeignWindowEvent(std::chrono::microseconds wait);

// The daemon ends its hack with SIGTERM when the user comes back; nothing is left to do then but
// go, at once and by that signal, wherever the program is (a step of a slow screen, a sleep).
void endAtOnceOnSigterm();

}  // namespace gfx::sdl
