// The framework's colours (COLORREF, 0x00BBGGRR) as the core's pixels (0x00RRGGBB) and back.
#pragma once

#include "gfx/framework/types.h"
#include "gfx/pixels/surface.h"

namespace gfx {

constexpr Pixel toPixel(COLORREF c)
{
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF toColorRef(Pixel p)
{
    return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

}  // namespace gfx
