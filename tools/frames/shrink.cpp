/*
 * Averages each block of source pixels into one target pixel, with the block edges worked out once
 * per axis in the constructor and read back by shrink for every pixel.
 */
#include "shrink.h"

#include <algorithm>
#include <cstdint>

namespace frames {

namespace {

// Edge i is i * from / to rounded down: 10 to 4 gives 0, 2, 5, 7, 10, so the blocks meet without
// gaps or overlap. The product is taken in 64 bits to keep it from overflowing.
std::vector<int> starts(int from, int to)
{
    std::vector<int> s(static_cast<std::size_t>(to) + 1);
    for (int i = 0; i <= to; ++i)
        s[static_cast<std::size_t>(i)] =
            static_cast<int>(static_cast<std::int64_t>(i) * from / std::max(to, 1));
    return s;
}

}  // namespace

Shrinker::Shrinker(gfx::Size from, gfx::Size to)
    : to_(to), xStart_(starts(from.width, to.width)), yStart_(starts(from.height, to.height))
{
}

void Shrinker::shrink(const gfx::Surface& src, gfx::Surface& dst, int x0, int y0) const
{
    for (int y = 0; y < to_.height; ++y) {
        const int sy0 = yStart_[static_cast<std::size_t>(y)];
        // At least one row, so that n below is never 0.
        const int sy1 = std::max(yStart_[static_cast<std::size_t>(y) + 1], sy0 + 1);
        auto out = dst.row32(y0 + y);
        for (int x = 0; x < to_.width; ++x) {
            const int sx0 = xStart_[static_cast<std::size_t>(x)];
            const int sx1 = std::max(xStart_[static_cast<std::size_t>(x) + 1], sx0 + 1);
            unsigned r = 0;
            unsigned g = 0;
            unsigned b = 0;
            for (int sy = sy0; sy < sy1; ++sy) {
                const auto in = src.row32(sy);
                for (int sx = sx0; sx < sx1; ++sx) {
                    const gfx::Pixel p = in[static_cast<std::size_t>(sx)];
                    r += (p >> 16) & 0xFFu;
                    g += (p >> 8) & 0xFFu;
                    b += p & 0xFFu;
                }
            }
            // Adding n / 2 rounds to the nearest: a sum of 7 over 4 pixels gives 9 / 4 = 2, not 1.
            const auto n = static_cast<unsigned>((sy1 - sy0) * (sx1 - sx0));
            out[static_cast<std::size_t>(x0 + x)] =
                ((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | ((b + n / 2) / n);
        }
    }
}

}  // namespace frames
