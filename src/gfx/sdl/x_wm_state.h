// The show's own X window in the window manager's full-screen state, asked for as the window
// managers' shared conventions (EWMH) say: a window not yet mapped carries the state it is
// to be mapped with (its _NET_WM_STATE property); for a mapped one the window manager is asked
// (a message to the root window), and it answers when it will. Nothing here waits for that
// answer: SDL's own full-screen mode waits up to 100 ms for it, in 10 ms sleeps, on every
// showing and hiding, which a desktop with no window manager never gives.
#pragma once

#include "gfx/pixels/surface.h"

struct SDL_Window;

namespace gfx::sdl {

// The unmapped `window` is to be mapped full screen (or not); the rest of its state (SDL's
// ABOVE among it) is kept.
void xSetMappedFullScreen(SDL_Window* window, bool fullScreen);

// Asks the window manager to put the mapped `window` into full screen or take it out; out of
// it, also out of the maximized state that some window managers leave it in.
void xAskFullScreen(SDL_Window* window, bool fullScreen);

// Whether a window manager runs that makes windows full screen when asked.
[[nodiscard]] bool xWmTakesFullScreen(SDL_Window* window);

// Whether the running window manager says it spans a full-screen window over the Xinerama
// heads it is told (_NET_WM_FULLSCREEN_MONITORS).
[[nodiscard]] bool xWmSpansHeads(SDL_Window* window);

// Asks the window manager to make `window`, when full screen, exactly Xinerama head `head`.
void xAskFullScreenHead(SDL_Window* window, int head);

// Asks the window manager to put the mapped `window`'s inside at `where` (root coordinates,
// the frame around it); false, asking nothing, where the running window manager does not take
// that request (_NET_MOVERESIZE_WINDOW). Where the frame goes is the window manager's to know:
// a client that moves its window itself lands off by a frame it may not know yet.
bool xAskPlace(SDL_Window* window, const Rect& where);

}  // namespace gfx::sdl
