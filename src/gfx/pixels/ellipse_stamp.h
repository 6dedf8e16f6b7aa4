// A small outlined and filled ellipse wholly inside a colour surface as the stores that draw it,
// worked out once for its shape and the surface's row length. Drawing it is then a few stores
// a row with no runs to measure and no clipping: screen 4's 7,000 bubbles a step are this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/pixels/surface.h"

namespace gfx {

// One row of an outlined ellipse, as offsets from the box's left: the row is inside the outer
// ellipse from outer to w - outer (empty when 2 * outer >= w), inside the inner one from inner
// to w - inner (none when 2 * inner >= w). Pen: [outer, inner) and [w - inner, w - outer);
// brush: [inner, w - inner).
template <class T>
struct EllipseRow {
    T outer;
    T inner;
};

class EllipseStamp {
public:
    static constexpr int kMaxSide = 32;

    [[nodiscard]] bool madeFor(std::size_t rowPixels) const { return rowPixels_ == rowPixels; }
    void forget() { rowPixels_ = 0; }
    // `rows`: rows 0 .. ceil(h / 2) - 1 of a w x h ellipse, the lower half mirroring them; w and
    // h at most kMaxSide.
    void make(const EllipseRow<std::int32_t>* rows, int w, int h, std::size_t rowPixels);
    // The ellipse with its box's top left at p (the caller checks that the box is inside the
    // surface, whose rows are rowPixels apart).
    void draw(Pixel* p, Pixel pen, Pixel brush) const
    {
        if (masked_) [[likely]]
            drawMasked(groups_.data(), groups_.size(), p, pen, brush);
        else
            drawRuns(p, pen, brush);
    }
    // The ellipse with its box's top left at (left, top), only its pixels inside `vis` (which
    // lies inside the surface whose pixel 0, 0 is at origin and which the box meets). False
    // where that needs the masked stores and the processor has none: the caller draws it.
    bool drawClipped(Pixel* origin, int left, int top, const Rect& vis, Pixel pen,
                     Pixel brush) const;

private:
    // Where the processor has them (AVX2), eight pixels a store under a mask: per group of
    // eight pixels of a row, where it starts and which of its pixels are the ellipse's and
    // which of those the brush's.
    struct alignas(32) Group {
        std::int32_t outer[8];
        std::int32_t brush[8];
        std::int32_t at;
        std::int16_t row;  // of the box
        std::int16_t x;    // of the box's row where the group starts
    };
    // Elsewhere each row's pen run, then its brush run over the pen's middle, as 16-byte stores
    // (the last overlapping the one before), or two 8-byte ones, or one 4-byte one.
    using Offsets = std::array<std::vector<std::int32_t>, 3>;  // 16-, 8- and 4-byte stores

    // Where there are no masked stores, drawMasked does nothing (masked_ is never set).
    static void drawMasked(const Group* g, std::size_t count, Pixel* p, Pixel pen, Pixel brush);
    void drawRuns(Pixel* p, Pixel pen, Pixel brush) const;
    static void drawMaskedClipped(const Group* g, std::size_t count, Pixel* origin,
                                  std::size_t rowPixels, int left, int top, const Rect& vis,
                                  Pixel pen, Pixel brush);
    void makeGroups(const EllipseRow<std::int32_t>* rows, int w, int h);
    void makeOffsets(const EllipseRow<std::int32_t>* rows, int w, int h);

    std::size_t rowPixels_ = 0;
    bool masked_ = false;
    std::vector<Group> groups_;
    std::array<Offsets, 2> offsets_;  // the pen's runs, the brush's
};

}  // namespace gfx
