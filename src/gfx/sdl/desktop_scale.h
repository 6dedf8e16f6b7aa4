// The X desktop's scale for ordinary windows, from what its toolkits read. Pure arithmetic,
// tested by a table.
#pragma once

namespace gfx::sdl {

// GDK_SCALE where it is a whole number of 1 or more, else Xft.dpi / 96 rounded down (0: not
// set); never below 1.
[[nodiscard]] int desktopScale(const char* gdkScale, int xftDpi);

}  // namespace gfx::sdl
