// Makes a picture smaller by averaging the pixels that each smaller pixel covers.
#pragma once

#include <vector>

#include "gfx/pixels/surface.h"

namespace frames {

class Shrinker {
public:
    // From pictures of size `from` to pictures of size `to`, no larger than `from`.
    Shrinker(gfx::Size from, gfx::Size to);

    // Writes the shrunk `src` into `dst` with its top left corner at (x0, y0).
    void shrink(const gfx::Surface& src, gfx::Surface& dst, int x0, int y0) const;

    [[nodiscard]] gfx::Size to() const { return to_; }

private:
    gfx::Size to_;
    std::vector<int> xStart_;  // to_.width + 1 source columns: pixel x covers [x, x + 1)
    std::vector<int> yStart_;
};

}  // namespace frames
