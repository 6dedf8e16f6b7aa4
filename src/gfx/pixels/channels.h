// Pixels worked out one colour channel at a time, for blends and gradients.
#pragma once

#include "gfx/pixels/surface.h"

namespace gfx {

// The pixel whose red, green and blue are f(a's, b's) for each channel, each from 0 to 255.
template <class F>
[[nodiscard]] constexpr Pixel eachChannel(Pixel a, Pixel b, F f)
{
    Pixel out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int x = static_cast<int>((a >> shift) & 0xFFu);
        const int y = static_cast<int>((b >> shift) & 0xFFu);
        out |= static_cast<Pixel>(f(x, y)) << shift;
    }
    return out;
}

}  // namespace gfx
