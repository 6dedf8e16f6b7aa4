// Where an ordinary window (--window) goes and how large it opens: the program's screen times
// the desktop's scale, as a whole factor, so that its pixels stay sharp and it looks as large
// on a HiDPI screen as on any other. Pure arithmetic, tested by a table.
#pragma once

#include "gfx/pixels/surface.h"

namespace gfx {

// The window's inside, centred on the work area: `screen` times the largest whole factor up to
// `scale` that leaves room for the window manager's frame; where even 1 leaves none, the
// largest size of the screen's shape that does.
[[nodiscard]] Rect windowPlace(const Rect& workArea, Size screen, int scale);

}  // namespace gfx
