// The rows of a surface that drawing changed since they were last taken, as a flag per row
// (marking a row is one store: screen 0 sets nine pixels a pass), read back as a few bands of
// changed rows, so that a present sends what changed and not everything from the first
// changed row to the last. A band may take in a few unchanged rows between two changed ones;
// a changed row is never left out. A present that compares with what it sent last narrows
// each band to the columns that came out otherwise (a sprite or a ball, not the whole width).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/pixels/surface.h"

namespace gfx {

class ChangedRows {
public:
    // Bands handed out at most; beyond them the rest of the changed rows go in the last one.
    static constexpr int kMaxBands = 16;
    // Unchanged rows between two changed ones that a band takes in rather than start anew: a
    // rectangle sent costs more than a few rows in it.
    static constexpr int kJoinGap = 8;

    ChangedRows() = default;
    explicit ChangedRows(int height) : flags_(static_cast<std::size_t>(std::max(0, height)), 0) {}

    [[nodiscard]] int height() const { return static_cast<int>(flags_.size()); }
    [[nodiscard]] bool any() const { return any_; }

    // Row y, which the caller has clipped to the surface.
    void mark(int y)
    {
        flags_[static_cast<std::size_t>(y)] = 1;
        any_ = true;
    }
    // Rows top .. bottom - 1, clipped here.
    void mark(int top, int bottom)
    {
        top = std::max(top, 0);
        bottom = std::min(bottom, height());
        if (top >= bottom) return;
        std::uint8_t* f = flags_.data() + top;
        const auto n = static_cast<std::size_t>(bottom - top);
        if (n >= 8 && n <= 16) {
            // A shape's few rows (a bubble's eleven): two stores rather than a call of memset.
            constexpr std::uint64_t kOnes = 0x0101010101010101u;
            std::memcpy(f, &kOnes, 8);
            std::memcpy(f + n - 8, &kOnes, 8);
        } else {
            std::memset(f, 1, n);
        }
        any_ = true;
    }
    void markAll() { mark(0, height()); }
    void clear()
    {
        if (!any_) return;
        std::fill(flags_.begin(), flags_.end(), std::uint8_t{0});
        any_ = false;
    }

    // The marked rows as at most kMaxBands rectangles, top to bottom, for those rows in which
    // `columns(y)` finds changed columns [left, right) (an empty span: the row came out as it
    // was); `out` is reused. A row joins the band before it across a small gap, or once there
    // are kMaxBands, and each band is as wide as the columns of its rows.
    template <class Columns>
    void rects(std::vector<Rect>& out, Columns&& columns) const
    {
        out.clear();
        if (!any_) return;
        const int h = height();
        for (int y = 0; (y = nextMarked(y)) < h; ++y) {
            const auto [left, right] = columns(y);
            if (left >= right) continue;
            if (!out.empty() &&
                (y - out.back().bottom <= kJoinGap || static_cast<int>(out.size()) == kMaxBands)) {
                Rect& band = out.back();
                band = {std::min(band.left, left), band.top, std::max(band.right, right), y + 1};
            } else {
                out.push_back({left, y, right, y + 1});
            }
        }
    }

private:
    // The first marked row from y on; height() when there is none.
    [[nodiscard]] int nextMarked(int y) const;

    std::vector<std::uint8_t> flags_;
    bool any_ = false;
};

// What a present still has to send: the pixels of the rows that `changes` marks that differ
// from `shown` (the picture as last sent, which takes them on the way), as a few rectangles;
// all of the picture when `everything` or without `changes`. `changes` is cleared. Both
// surfaces are of one size.
void takeChangedRects(const Surface& picture, Surface& shown, ChangedRows* changes, bool everything,
                      std::vector<Rect>& out);

// `block` of `from` copied into `to`, of the same size: one rectangle a present sends.
void copyBlock(const Surface& from, const Rect& block, Surface& to);

}  // namespace gfx
