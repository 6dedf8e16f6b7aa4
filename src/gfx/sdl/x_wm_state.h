// The show's own X window in the window manager's full-screen state, asked for as the window
// managers' shared specification (EWMH) says: a window not yet mapped carries the state it is
// to be mapped with (its _NET_WM_STATE property); for a mapped one the window manager is asked
// (a message to the root window), and it answers when it will. Nothing here waits for that
// answer: SDL's own full-screen mode waits up to 100 ms for it, in 10 ms sleeps, on every
// showing and hiding, which a desktop with no window manager never gives.
#pragma once

struct SDL_Window;

namespace gfx::sdl {

// The unmapped `window` is to be mapped full screen (or not); the rest of its state (SDL's
// ABOVE among it) is kept.
void xSetMappedFullScreen(SDL_Window* window, bool fullScreen);

// Asks the window manager to put the mapped `window` into full screen or take it out; out of
// it, also out of the maximized state that some window managers leave it in.
void xAskFullScreen(SDL_Window* window, bool fullScreen);

}  // namespace gfx::sdl
