// The message box's pixels: the raised frame, the title bar with the caption, the icon, the
// text and the OK button (sunken while the mouse holds it).
#pragma once

#include "gfx/box/layout.h"
#include "gfx/display/display.h"

namespace gfx {

// `layer` is the box's own surface, layout.frame large.
void paintBox(Surface& layer, const BoxLayout& layout, const Font& font, std::string_view caption,
              BoxIcon icon, bool pressed);

}  // namespace gfx
