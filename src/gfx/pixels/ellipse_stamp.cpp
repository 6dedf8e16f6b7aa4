/*
 * Turns the row spans of a small ellipse into a list of stores and replays it to draw the shape.
 * The list is either groups of eight pixels with masks, where the processor has AVX2, or plain
 * store positions. Positions in both are worked out from the row length given to make, so they fit
 * only surfaces of that row length, and make has to run before a draw.
 */
#include "gfx/pixels/ellipse_stamp.h"

#include <algorithm>
#include <cstring>

#include "gfx/pixels/processor.h"

#if GFX_X86_AVX2_PATHS
#include <immintrin.h>
#endif

namespace gfx {
namespace {

// The pixels of row r of the stamp: whether each column is the ellipse's, and whether the
// brush's.
struct RowPixels {
    int outer = 0;  // [outer, w - outer) is the ellipse's; empty when 2 * outer >= w
    int inner = 0;  // [inner, w - inner) is the brush's; none when 2 * inner >= w
    [[nodiscard]] bool empty(int w) const { return 2 * outer >= w; }
    [[nodiscard]] bool inEllipse(int x, int w) const { return x >= outer && x < w - outer; }
    [[nodiscard]] bool inBrush(int x, int w) const
    {
        return 2 * inner < w && x >= inner && x < w - inner;
    }
};

// Mirrors the lower half onto the rows given: with h = 5, rows 3 and 4 read entries 1 and 0.
RowPixels rowOf(const EllipseRow<std::int32_t>* rows, int r, int h)
{
    const EllipseRow<std::int32_t> row = rows[std::min(r, h - 1 - r)];
    return {row.outer, row.inner};
}

// n must be at least 1, as 0 would still record a one-pixel store. The last store is set back to
// end with the run and may overlap the one before, since both write one colour: 18 pixels become
// stores at 0, 4, 8, 12 and 14, and 3 pixels become two-pixel stores at 0 and 1.
void addRun(std::array<std::vector<std::int32_t>, 3>& o, std::int32_t at, int n)
{
    if (n >= 4) {
        for (int i = 0; i + 4 < n; i += 4) o[0].push_back(at + i);
        o[0].push_back(at + n - 4);
    } else if (n >= 2) {
        o[1].push_back(at);
        o[1].push_back(at + n - 2);
    } else {
        o[2].push_back(at);
    }
}

void storeAll(Pixel* p, const std::array<std::vector<std::int32_t>, 3>& o, Pixel v)
{
    const Pixel quad[4] = {v, v, v, v};
    for (const std::int32_t at : o[0]) std::memcpy(p + at, quad, 16);
    for (const std::int32_t at : o[1]) std::memcpy(p + at, quad, 8);
    for (const std::int32_t at : o[2]) p[at] = v;
}

}  // namespace

#if GFX_X86_AVX2_PATHS
// Each group: the brush's pixels and the pen's blended, stored under the ellipse's mask.
__attribute__((target("avx2"))) void EllipseStamp::drawMasked(const Group* g, std::size_t count,
                                                              Pixel* p, Pixel pen, Pixel brush)
{
    const __m256i penV = _mm256_set1_epi32(static_cast<int>(pen));
    const __m256i brushV = _mm256_set1_epi32(static_cast<int>(brush));
    for (std::size_t i = 0; i < count; ++i) {
        const __m256i inBrush = _mm256_load_si256(reinterpret_cast<const __m256i*>(g[i].brush));
        const __m256i inEllipse = _mm256_load_si256(reinterpret_cast<const __m256i*>(g[i].outer));
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p + g[i].at), inEllipse,
                               _mm256_blendv_epi8(penV, brushV, inBrush));
    }
}

__attribute__((target("avx2"))) void EllipseStamp::drawMaskedClipped(
    const Group* g, std::size_t count, Pixel* origin, std::size_t rowPixels, int left, int top,
    const Rect& vis, Pixel pen, Pixel brush)
{
    const __m256i penV = _mm256_set1_epi32(static_cast<int>(pen));
    const __m256i brushV = _mm256_set1_epi32(static_cast<int>(brush));
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // The compare is a strict greater-than, so x >= vis.left is tested as x > vis.left - 1; the
    // right bound is exclusive already.
    const __m256i visLeft = _mm256_set1_epi32(vis.left - 1);
    const __m256i visRight = _mm256_set1_epi32(vis.right);
    for (std::size_t i = 0; i < count; ++i) {
        const int y = top + g[i].row;
        if (y < vis.top || y >= vis.bottom) continue;
        const int x0 = left + g[i].x;
        const __m256i xs = _mm256_add_epi32(lanes, _mm256_set1_epi32(x0));
        const __m256i inClip =
            _mm256_and_si256(_mm256_cmpgt_epi32(xs, visLeft), _mm256_cmpgt_epi32(visRight, xs));
        const __m256i inEllipse = _mm256_and_si256(
            inClip, _mm256_load_si256(reinterpret_cast<const __m256i*>(g[i].outer)));
        if (_mm256_testz_si256(inEllipse, inEllipse)) continue;
        const __m256i inBrush = _mm256_load_si256(reinterpret_cast<const __m256i*>(g[i].brush));
        // The group may start left of the surface's row 0 (its pixels there are masked off), so
        // its address is worked out as a number.
        const auto at =
            reinterpret_cast<std::uintptr_t>(origin) +
            static_cast<std::uintptr_t>(
                static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(rowPixels) + x0) *
                sizeof(Pixel);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(at), inEllipse,
                               _mm256_blendv_epi8(penV, brushV, inBrush));
    }
}
#endif

#if !GFX_X86_AVX2_PATHS
void EllipseStamp::drawMasked(const Group*, std::size_t, Pixel*, Pixel, Pixel) {}
#endif

void EllipseStamp::make(const EllipseRow<std::int32_t>* rows, int w, int h, std::size_t rowPixels)
{
    rowPixels_ = rowPixels;
    masked_ = hasAvx2();
    if (masked_)
        makeGroups(rows, w, h);
    else
        makeOffsets(rows, w, h);
}

void EllipseStamp::makeGroups(const EllipseRow<std::int32_t>* rows, int w, int h)
{
    // 72 bytes of fields, padded to 96 by the 32-byte alignment that the aligned loads of the
    // masks need.
    static_assert(sizeof(Group) == 96);
    groups_.clear();
    for (int r = 0; r < h; ++r) {
        const RowPixels row = rowOf(rows, r, h);
        if (row.empty(w)) continue;
        // Groups from the row's first pixel of the ellipse: none of its pixels is left of it.
        for (int x0 = row.outer; x0 < w - row.outer; x0 += 8) {
            // With w = 20 and outer = 3 the groups start at 3 and 11; the second spans columns 11
            // to 18, and its masks are clear for 17 and 18.
            Group g{};
            g.at = static_cast<std::int32_t>(static_cast<std::size_t>(r) * rowPixels_) + x0;
            g.row = static_cast<std::int16_t>(r);
            g.x = static_cast<std::int16_t>(x0);
            for (int k = 0; k < 8; ++k) {
                // -1 sets all bits: the masked store looks at the top bit of a lane, the blend at
                // the top bit of each byte.
                g.outer[k] = row.inEllipse(x0 + k, w) ? -1 : 0;
                g.brush[k] = row.inBrush(x0 + k, w) ? -1 : 0;
            }
            groups_.push_back(g);
        }
    }
}

void EllipseStamp::makeOffsets(const EllipseRow<std::int32_t>* rows, int w, int h)
{
    for (auto& sizes : offsets_)
        for (auto& o : sizes) o.clear();
    for (int r = 0; r < h; ++r) {
        const RowPixels row = rowOf(rows, r, h);
        if (row.empty(w)) continue;
        const auto at = static_cast<std::int32_t>(static_cast<std::size_t>(r) * rowPixels_);
        // The pen's run spans the whole ellipse row and the brush's is laid over its middle: w =
        // 20, outer = 3, inner = 5 give 14 pen pixels from 3, then 10 brush pixels from 5.
        addRun(offsets_[0], at + row.outer, w - 2 * row.outer);
        if (2 * row.inner < w) addRun(offsets_[1], at + row.inner, w - 2 * row.inner);
    }
}

void EllipseStamp::drawRuns(Pixel* p, Pixel pen, Pixel brush) const
{
    storeAll(p, offsets_[0], pen);
    storeAll(p, offsets_[1], brush);  // over the pen's
}

// The plain offsets carry no row or column to clip by, so only a stamp made of groups can be cut;
// otherwise this returns false with no pixel touched.
bool EllipseStamp::drawClipped(Pixel* origin, int left, int top, const Rect& vis, Pixel pen,
                               Pixel brush) const
{
#if GFX_X86_AVX2_PATHS
    if (masked_) {
        drawMaskedClipped(groups_.data(), groups_.size(), origin, rowPixels_, left, top, vis, pen,
                          brush);
        return true;
    }
#endif
    (void)origin, (void)left, (void)top, (void)vis, (void)pen, (void)brush;
    return false;
}

}  // namespace gfx
