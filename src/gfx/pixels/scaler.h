// Showing a picture (the program's screen) scaled into a larger or smaller target (a window's
// pixels): where it goes, which target rows a band of picture rows covers, the scaling itself,
// and positions in the target mapped back into the picture. Nearest neighbour throughout, so
// whole factors give crisp pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "gfx/pixels/surface.h"

namespace gfx {

// Where `picture` shows in `target`: the largest size that keeps its shape, centred (the rest
// is bars). Empty when either is empty.
[[nodiscard]] Rect fitRect(Size picture, Size target);

// Rows [first, last) in which two surfaces of the same size differ; {0, 0} when none does (or
// when their sizes differ: then the caller repaints everything anyway).
[[nodiscard]] std::pair<int, int> changedRows(const Surface& a, const Surface& b);

// 32-bit pixels (0x00RRGGBB, as a Surface's) that belong to someone else, `pitch` bytes a row.
struct PixelTarget {
    std::uint8_t* pixels = nullptr;
    std::size_t pitch = 0;
    Size size;
};

class Scaler {
public:
    // A picture of `picture`'s size shown at `fit` within a target of `target`'s size.
    void setGeometry(Size picture, Size target, const Rect& fit);
    [[nodiscard]] const Rect& fit() const { return fit_; }
    [[nodiscard]] Size target() const { return target_; }

    // The target rows [first, last) that show picture rows [y0, y1).
    [[nodiscard]] std::pair<int, int> targetRows(int y0, int y1) const;
    // The part of the target that shows `block` of the picture.
    [[nodiscard]] Rect targetRect(const Rect& block) const;

    // Draws picture rows [y0, y1) into their target rows; a picture of another size than the
    // geometry's, or a target of another size, draws nothing.
    void scaleRows(const Surface& picture, int y0, int y1, const PixelTarget& target) const;
    // The same for `block` of the picture: into targetRect(block) alone.
    void scaleBlock(const Surface& picture, const Rect& block, const PixelTarget& target) const;
    // The same into `out`, which holds targetRect(block) alone, `width` pixels a row (that
    // rect's width at least) from its top left corner; too small an `out` gets nothing.
    void scaleBlockAlone(const Surface& picture, const Rect& block, std::span<Pixel> out,
                         int width) const;

    // Fills the target outside fit() with black.
    void fillBars(const PixelTarget& target) const;

    // The picture pixel shown at target position (x, y); positions on the bars give the
    // nearest picture pixel.
    [[nodiscard]] std::pair<int, int> toPicture(int x, int y) const;

private:
    // Scales the picture's pixels shown in `to` (a part of fit_) into the rows `row(ty)` gives,
    // each from its pixel at column to.left.
    template <typename Row>
    void scaleInto(const Surface& picture, const Rect& to, Row row) const;

    Size picture_;
    Size target_;
    Rect fit_;
    std::vector<int> sourceColumn_;   // for each column of fit_, the picture column it shows
    std::vector<int> sourceRow_;      // for each row of fit_, the picture row it shows
    std::vector<int> firstRow_;       // for each picture row and one past, its first row of fit_
    std::vector<int> firstColumn_;    // the same for the columns
    std::vector<std::uint8_t> runs_;  // for each picture column, the columns of fit_ showing it
    int longestRun_ = 0;
};

}  // namespace gfx
