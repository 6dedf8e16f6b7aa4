// The icons a message box shows beside its text, drawn antialiased from circles, strokes and a
// triangle.
#pragma once

#include "gfx/display/display.h"

namespace gfx {

// Draws the icon in the 32x32 box at `at`; nothing outside it or the surface changes.
void paintBoxIcon(Surface& target, const Rect& at, BoxIcon icon);

}  // namespace gfx
