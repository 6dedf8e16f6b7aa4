// The show's window on the X screen that DISPLAY names. SDL 2 puts a new window on the first
// screen whose bounds hold it, and every X screen's bounds start at 0,0, so a window for any
// other screen is made here, on SDL's own connection, and handed to SDL as a foreign window.
#pragma once

#include <SDL.h>

#include "gfx/pixels/surface.h"

namespace gfx::sdl {

// A window at `where` (root coordinates of X screen `xScreen`) with SDL's window `flags`
// (borderless, always on top, hidden); nullptr with SDL's error set when it cannot be made.
SDL_Window* createWindowOnScreen(int xScreen, const Rect& where, Uint32 flags);

}  // namespace gfx::sdl
