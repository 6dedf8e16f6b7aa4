// A tiny 5x7 bitmap font for the labels of the contact sheet: lower case, digits and a few
// marks (upper case is drawn as lower case, anything else as a hollow box). Tails of g, p, q
// and y reach two rows below the line, so a line is 9 rows high.
#pragma once

#include <string_view>

#include "gfx/pixels/surface.h"

namespace frames {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphRows = 7;  // from the top to the line
constexpr int kGlyphHeight = 9;
constexpr int kGlyphAdvance = kGlyphWidth + 1;

// Width in pixels of `text` drawn at `scale`.
[[nodiscard]] int textWidth(std::string_view text, int scale);

// Draws `text` with its top left corner at (x, y), each font pixel a scale x scale square,
// clipped to the surface.
void drawText(gfx::Surface& target, int x, int y, std::string_view text, gfx::Pixel colour,
              int scale);

}  // namespace frames
