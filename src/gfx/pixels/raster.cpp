// The drawing primitives on a Surface: pixels, rectangles and ellipses as clipped spans. Blits
// are in raster_blit.cpp.
#include "gfx/pixels/raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "gfx/pixels/ellipse_stamp.h"
#include "gfx/pixels/mono_bits.h"
#include "gfx/pixels/processor.h"

namespace gfx {
namespace {

using i64 = std::int64_t;
__extension__ using u128 = unsigned __int128;
using mono::bitRange;
using mono::merge;

// Nearest of black and white: the colour's channel sum against half of 3 * 255.
constexpr bool toMonoBit(Pixel p)
{
    return ((p >> 16) & 0xFFu) + ((p >> 8) & 0xFFu) + (p & 0xFFu) >= 383u;
}

// ---------------------------------------------------------------------------------------------
// Span writers: row(y) gives the start of a row, fill() sets [x0, x1) of it to one value
// (nothing when x0 == x1). The caller clips.

// L copies of a pixel as one value, L of 4 or 8: a store of 32 bytes is one instruction with AVX2
// (the loops over a whole shape are compiled for it where the processor has it), of 16 bytes
// elsewhere (a 32-byte value there went through the stack). Made in a constructor: the compiler
// then broadcasts the pixel once, where filling the lanes one by one was seen to insert them
// one by one on every run.
template <int L>
struct Lanes;
template <>
struct Lanes<4> {
    using Type = Pixel __attribute__((vector_size(16)));
    explicit Lanes(Pixel p) : v{p, p, p, p} {}
    Type v;
};
template <>
struct Lanes<8> {
    using Type = Pixel __attribute__((vector_size(32)));
    explicit Lanes(Pixel p) : v{p, p, p, p, p, p, p, p} {}
    Type v;
};

// A run of n >= 1 equal pixels, in stores of L pixels, the last one overlapping the one before.
// Shapes are mostly short runs (a 3-pixel pen, a row of a small circle or a tile), where a general
// fill spends more on its set-up than on the stores (and std::fill_n was seen to stay one pixel at
// a time here).
template <int L = 4>
[[gnu::always_inline]] inline void fillPixels(Pixel* p, std::size_t n, Pixel v)
{
    constexpr std::size_t kBytes = L * sizeof(Pixel);
    const Lanes<L> wide(v);
    const Lanes<4> quad(v);
    if (n >= 64) {
        // Long runs: the stores between the two ends on L-pixel boundaries, so none of them
        // straddles a cache line.
        std::memcpy(p, &wide.v, kBytes);
        Pixel* const last = p + n - L;
        auto* a = reinterpret_cast<Pixel*>((reinterpret_cast<std::uintptr_t>(p) + kBytes) &
                                           ~std::uintptr_t{kBytes - 1});
        // Two stores a turn: the loop is then bound by the stores, not by where it lies in
        // the code (one store a turn ran half as fast again when the loop crossed a 64-byte line).
        // Counted in pixels from `a`, so no pointer is formed past the run.
        const auto span = static_cast<std::size_t>(last - a);
        std::size_t i = 0;
        for (; i + 2 * L <= span; i += 2 * L) {
            std::memcpy(a + i, &wide.v, kBytes);
            std::memcpy(a + i + L, &wide.v, kBytes);
        }
        if (i < span) std::memcpy(a + i, &wide.v, kBytes);
        if (i + L < span) std::memcpy(a + i + L, &wide.v, kBytes);
        std::memcpy(last, &wide.v, kBytes);
    } else if (n >= L) {
        // Runs of a shape (a tile's 18 pixels): unaligned stores two a turn, the last overlapping.
        std::size_t i = 0;
        for (; i + 2 * L < n; i += 2 * L) {
            std::memcpy(p + i, &wide.v, kBytes);
            std::memcpy(p + i + L, &wide.v, kBytes);
        }
        if (i + L < n) std::memcpy(p + i, &wide.v, kBytes);
        std::memcpy(p + n - L, &wide.v, kBytes);
    } else if (n >= 4) {
        std::memcpy(p, &quad.v, 16);
        std::memcpy(p + n - 4, &quad.v, 16);
    } else if (n >= 2) {
        std::memcpy(p, &quad.v, 8);
        std::memcpy(p + n - 2, &quad.v, 8);
    } else {
        *p = v;
    }
}

class ColourRows {
public:
    using Value = Pixel;
    explicit ColourRows(Surface& s) : base_(s.bytes().data()), stride_(s.stride()) {}
    using Row = Pixel*;
    static Value value(Pixel p) { return p & kColourMask; }
    Row row(int y) const
    {
        return reinterpret_cast<Pixel*>(base_ + stride_ * static_cast<std::size_t>(y));
    }
    static void fill(Row row, int x0, int x1, Value v)
    {
        if (x0 >= x1) return;
        fillPixels(row + x0, static_cast<std::size_t>(x1 - x0), v);
    }

private:
    std::uint8_t* base_;
    std::size_t stride_;
};

class MonoRows {
public:
    using Value = std::uint8_t;  // 0x00 or 0xFF
    explicit MonoRows(Surface& s) : base_(s.bytes().data()), stride_(s.stride()) {}
    using Row = std::uint8_t*;
    static Value value(Pixel p) { return toMonoBit(p) ? 0xFF : 0x00; }
    Row row(int y) const { return base_ + stride_ * static_cast<std::size_t>(y); }
    static void fill(Row row, int x0, int x1, Value v)
    {
        if (x0 >= x1) return;
        const int b0 = x0 >> 3;
        const int b1 = (x1 - 1) >> 3;
        if (b0 == b1) {
            row[b0] = merge(row[b0], v, bitRange(x0 & 7, x1 - x0));
            return;
        }
        row[b0] = merge(row[b0], v, bitRange(x0 & 7, 8 - (x0 & 7)));
        std::memset(row + b0 + 1, v, static_cast<std::size_t>(b1 - b0 - 1));
        row[b1] = merge(row[b1], v, bitRange(0, ((x1 - 1) & 7) + 1));
    }

private:
    std::uint8_t* base_;
    std::size_t stride_;
};

// Runs f with the span writer of the surface's format, so the format is chosen once per
// primitive.
template <class F>
void withRows(Surface& s, F&& f)
{
    if (s.format() == PixelFormat::Xrgb32)
        f(ColourRows(s));
    else
        f(MonoRows(s));
}

// Fills the part of [l, r) x [t, b) inside vis. Geometry in 64 bits: box corners plus pen
// widths may leave the int range.
template <class Rows>
void fillClipped(const Rows& rows, const Rect& vis, i64 l, i64 t, i64 r, i64 b,
                 typename Rows::Value v)
{
    const i64 x0 = std::max<i64>(l, vis.left);
    const i64 x1 = std::min<i64>(r, vis.right);
    const i64 y0 = std::max<i64>(t, vis.top);
    const i64 y1 = std::min<i64>(b, vis.bottom);
    if (x0 >= x1 || y0 >= y1) return;
    // Now inside vis, so inside the int range.
    for (auto y = static_cast<int>(y0); y < y1; ++y)
        rows.fill(rows.row(y), static_cast<int>(x0), static_cast<int>(x1), v);
}

// An outlined rectangle wholly inside the visible area, so no span needs clipping (the caller
// checks): pen bands at the top and bottom, and between them pen, brush, pen on each row: the
// common case of tiles and boxes drawn on screen.
template <class Rows>
void rectangleInside(const Rows& rows, int l, int t, int r, int b, int pw, typename Rows::Value pen,
                     typename Rows::Value brush, bool fill)
{
    for (int y = t; y < t + pw; ++y) rows.fill(rows.row(y), l, r, pen);
    for (int y = t + pw; y < b - pw; ++y) {
        const auto p = rows.row(y);
        rows.fill(p, l, l + pw, pen);
        if (fill) rows.fill(p, l + pw, r - pw, brush);
        rows.fill(p, r - pw, r, pen);
    }
    for (int y = b - pw; y < b; ++y) rows.fill(rows.row(y), l, r, pen);
}

// The same on colour rows, stepping a row pointer: the generic one above ran at half the speed
// of its stores here.

template <int L>
[[gnu::always_inline]] inline void outlinedRectRows(Pixel* p, std::size_t rowPixels, int w, int h,
                                                    int pw, Pixel pen, Pixel brush, bool fill)
{
    const auto n = static_cast<std::size_t>(w);
    const auto side = static_cast<std::size_t>(pw);
    int y = 0;
    for (; y < pw; ++y, p += rowPixels) fillPixels<L>(p, n, pen);
    if (pw == 1 && fill && n > L && n < 64) {
        // A one-pixel pen on a tile's row: its first L pixels with the pen's at the left, its last
        // L with the pen's at the right, and brush between, L pixels a store (a tile of 20 is
        // three a row with AVX2).
        Lanes<L> first(brush);
        Lanes<L> last(brush);
        const Lanes<L> middle(brush);
        first.v[0] = pen;
        last.v[L - 1] = pen;
        for (; y < h - 1; ++y, p += rowPixels) {
            std::memcpy(p, &first.v, sizeof first.v);
            for (std::size_t i = L; i + L < n; i += L)
                std::memcpy(p + i, &middle.v, sizeof middle.v);
            std::memcpy(p + n - L, &last.v, sizeof last.v);
        }
    }
    for (; y < h - pw; ++y, p += rowPixels) {
        fillPixels<L>(p, side, pen);
        if (fill) fillPixels<L>(p + side, n - 2 * side, brush);
        fillPixels<L>(p + n - side, side, pen);
    }
    for (; y < h; ++y, p += rowPixels) fillPixels<L>(p, n, pen);
}

#if GFX_X86_AVX2_PATHS
__attribute__((target("avx2"))) void outlinedRectAvx2(Pixel* p, std::size_t rowPixels, int w, int h,
                                                      int pw, Pixel pen, Pixel brush, bool fill)
{
    outlinedRectRows<8>(p, rowPixels, w, h, pw, pen, brush, fill);
}
#endif

}  // namespace

void outlinedRectInside32(Pixel* p, std::size_t rowPixels, int w, int h, int pw, Pixel pen,
                          Pixel brush, bool fill)
{
#if GFX_X86_AVX2_PATHS
    if (hasAvx2()) {
        outlinedRectAvx2(p, rowPixels, w, h, pw, pen, brush, fill);
        return;
    }
#endif
    outlinedRectRows<4>(p, rowPixels, w, h, pw, pen, brush, fill);
}

namespace {

// ---------------------------------------------------------------------------------------------
// Ellipse geometry.
//
// A pixel belongs to the ellipse inscribed in a W x H box when its centre lies inside or on
// the ellipse. In doubled coordinates relative to the box centre, the pixel at column x and
// row r of the box has u = 2x + 1 - W and v = 2r + 1 - H, and is inside when
// u^2 H^2 + v^2 W^2 <= W^2 H^2. Everything is integer, so rows r and H-1-r (v and -v) and
// columns x and W-1-x (u and -u) come out identical: the shape is exactly symmetric.
//
// The outline is a ring inside the box, like an inside-frame pen: the outer ellipse minus the
// ellipse of the box shrunk by the pen width on every side. Shrinking the box (rather than
// offsetting the rim) keeps the ring as thick at the sides as at the top and bottom. The
// shrunk box has the same centre, so a row has the same v in both.

std::uint64_t isqrt(u128 q)
{
    auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(q)));
    while (static_cast<u128>(r) * r > q) --r;
    while (static_cast<u128>(r + 1) * (r + 1) <= q) ++r;
    return r;
}

// First column (from the box's left) inside the ellipse of a w x h box on the row with
// doubled offset v, |v| < h. The row is empty when 2 * result >= w.
i64 rowStart(i64 w, i64 h, i64 v)
{
    // u^2 <= W^2 (H^2 - v^2) / H^2, and u^2 is an integer, so the quotient may be floored.
    const u128 h2 = static_cast<u128>(h) * static_cast<u128>(h);
    const u128 q = static_cast<u128>(w) * static_cast<u128>(w) *
                   (static_cast<u128>(h - v) * static_cast<u128>(h + v)) / h2;
    const auto k = static_cast<i64>(isqrt(q));  // largest |u| inside
    // Columns with |2x + 1 - w| <= k start at ceil((w - 1 - k) / 2).
    const i64 n = w - 1 - k;
    return n <= 0 ? 0 : (n + 1) / 2;
}

struct EllipseShape {
    i64 w = 0;
    i64 h = 0;
    i64 pen = 0;  // 0: no outline, the inner ellipse is the outer one
};

EllipseRow<i64> computeRow(const EllipseShape& e, i64 r)
{
    const i64 v = 2 * r + 1 - e.h;
    const i64 outer = rowStart(e.w, e.h, v);
    if (e.pen == 0) return {outer, outer};
    const i64 iw = e.w - 2 * e.pen;
    const i64 ih = e.h - 2 * e.pen;
    if (iw <= 0 || ih <= 0 || r < e.pen || r >= e.h - e.pen) return {outer, e.w};
    return {outer, e.pen + rowStart(iw, ih, v)};
}

template <class Rows, class RowAt>
void drawEllipseRows(const Rows& rows, const Rect& vis, i64 left, i64 top, const EllipseShape& e,
                     RowAt&& rowAt, typename Rows::Value pen, typename Rows::Value brush, bool fill)
{
    const i64 w = e.w;
    if (left >= vis.left && left + w <= vis.right && top >= vis.top && top + e.h <= vis.bottom) {
        // Wholly visible, so the box is inside the int range and no span needs clipping.
        const int l = static_cast<int>(left);
        const int wi = static_cast<int>(w);
        const int h = static_cast<int>(e.h);
        for (int r = 0; r < h; ++r) {
            const auto row = rowAt(std::min(r, h - 1 - r));
            const int outer = static_cast<int>(row.outer);
            const int inner = static_cast<int>(row.inner);
            if (2 * outer >= wi) continue;
            const auto p = rows.row(static_cast<int>(top) + r);
            if (2 * inner >= wi) {
                rows.fill(p, l + outer, l + wi - outer, pen);
                continue;
            }
            rows.fill(p, l + outer, l + inner, pen);
            if (fill) rows.fill(p, l + inner, l + wi - inner, brush);
            rows.fill(p, l + wi - inner, l + wi - outer, pen);
        }
        return;
    }
    const i64 y0 = std::max<i64>(top, vis.top);
    const i64 y1 = std::min<i64>(top + e.h, vis.bottom);
    for (i64 y = y0; y < y1; ++y) {
        const i64 r = y - top;
        const auto row = rowAt(std::min(r, e.h - 1 - r));
        const i64 outer = row.outer;
        const i64 inner = row.inner;
        if (2 * outer >= w) continue;
        const auto p = rows.row(static_cast<int>(y));
        auto put = [&](i64 a, i64 b, typename Rows::Value value) {
            a = std::max<i64>(left + a, vis.left);
            b = std::min<i64>(left + b, vis.right);
            if (a < b) rows.fill(p, static_cast<int>(a), static_cast<int>(b), value);
        };
        if (2 * inner >= w) {
            put(outer, w - outer, pen);
            continue;
        }
        put(outer, inner, pen);
        if (fill) put(inner, w - inner, brush);
        put(w - inner, w - outer, pen);
    }
}

// A filled, cached ellipse wholly inside the visible area of a colour surface (the caller
// checks), too large for a stamp, stepping a row pointer: pen, brush, pen on each row.
template <int L>
[[gnu::always_inline]] inline void ellipseRows(Pixel* p, std::size_t rowPixels, int w, int h,
                                               const EllipseRow<std::int32_t>* cached, Pixel pen,
                                               Pixel brush)
{
    for (int r = 0; r < h; ++r, p += rowPixels) {
        const EllipseRow<std::int32_t> row = cached[std::min(r, h - 1 - r)];
        const int outer = row.outer;
        const int inner = row.inner;
        if (2 * outer >= w) continue;
        if (2 * inner >= w) {
            fillPixels<L>(p + outer, static_cast<std::size_t>(w - 2 * outer), pen);
            continue;
        }
        if (inner > outer) fillPixels<L>(p + outer, static_cast<std::size_t>(inner - outer), pen);
        fillPixels<L>(p + inner, static_cast<std::size_t>(w - 2 * inner), brush);
        if (inner > outer)
            fillPixels<L>(p + w - inner, static_cast<std::size_t>(inner - outer), pen);
    }
}

#if GFX_X86_AVX2_PATHS
__attribute__((target("avx2"))) void ellipseAvx2(Pixel* p, std::size_t rowPixels, int w, int h,
                                                 const EllipseRow<std::int32_t>* cached, Pixel pen,
                                                 Pixel brush)
{
    ellipseRows<8>(p, rowPixels, w, h, cached, pen, brush);
}
#endif

void ellipseInside32(Pixel* p, std::size_t rowPixels, int w, int h,
                     const EllipseRow<std::int32_t>* cached, Pixel pen, Pixel brush)
{
#if GFX_X86_AVX2_PATHS
    if (hasAvx2()) {
        ellipseAvx2(p, rowPixels, w, h, cached, pen, brush);
        return;
    }
#endif
    ellipseRows<4>(p, rowPixels, w, h, cached, pen, brush);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct Rasterizer::Cache {
    // Rows 0 .. ceil(h / 2) - 1 of an ellipse; the lower half mirrors them.
    struct Entry {
        EllipseShape shape;
        std::vector<EllipseRow<std::int32_t>> rows;
        EllipseStamp stamp;  // when small, made at its first use wholly inside a colour surface
        std::uint64_t lastUse = 0;
    };
    // Animations draw one or two sizes over and over; a few entries cover them.
    static constexpr std::size_t kEntries = 16;
    static constexpr i64 kMaxSide = 4096;  // larger shapes are computed row by row, uncached

    std::array<Entry, kEntries> entries;
    std::size_t used = 0;
    std::size_t last = 0;
    std::uint64_t clock = 0;
    bool remade = false;  // an entry was given to another shape: its stamp went with it

    Entry& lookup(const EllipseShape& e)
    {
        ++clock;
        auto same = [&](const Entry& x) {
            return x.shape.w == e.w && x.shape.h == e.h && x.shape.pen == e.pen;
        };
        if (used > 0 && same(entries[last])) {
            entries[last].lastUse = clock;
            return entries[last];
        }
        for (std::size_t i = 0; i < used; ++i) {
            if (same(entries[i])) {
                last = i;
                entries[i].lastUse = clock;
                return entries[i];
            }
        }
        std::size_t victim = used;
        if (used < kEntries) {
            ++used;
        } else {
            victim = 0;
            for (std::size_t i = 1; i < kEntries; ++i)
                if (entries[i].lastUse < entries[victim].lastUse) victim = i;
        }
        Entry& slot = entries[victim];
        remade = true;
        slot.shape = e;
        slot.lastUse = clock;
        slot.stamp.forget();
        slot.rows.resize(static_cast<std::size_t>((e.h + 1) / 2));
        for (std::size_t r = 0; r < slot.rows.size(); ++r) {
            const auto row = computeRow(e, static_cast<i64>(r));
            slot.rows[r] = {static_cast<std::int32_t>(row.outer),
                            static_cast<std::int32_t>(row.inner)};
        }
        last = victim;
        return slot;
    }
};

Rasterizer::Rasterizer() = default;

Rasterizer::Cache& Rasterizer::cache()
{
    if (!cache_) [[unlikely]]
        cache_ = std::make_unique<Cache>();
    return *cache_;
}
Rasterizer::~Rasterizer() = default;

void Rasterizer::setPixel(Surface& s, const Rect& clip, int x, int y, Pixel p)
{
    const Rect vis = clip.intersect(s.bounds());
    if (x < vis.left || x >= vis.right || y < vis.top || y >= vis.bottom) return;
    withRows(s, [&](const auto& rows) { rows.fill(rows.row(y), x, x + 1, rows.value(p)); });
}

void Rasterizer::fillRect(Surface& s, const Rect& clip, const Rect& box, Pixel p)
{
    const Rect vis = clip.intersect(s.bounds()).intersect(box);
    if (vis.empty()) return;
    withRows(s, [&](const auto& rows) {
        fillClipped(rows, vis, vis.left, vis.top, vis.right, vis.bottom, rows.value(p));
    });
}

void Rasterizer::anyRectangle(Surface& s, const Rect& clip, const Rect& box, const PenSpec& pen,
                              const BrushSpec& brush)
{
    const Rect b = Rect::fromCorners(box.left, box.top, box.right, box.bottom);
    const Rect vis = clip.intersect(s.bounds());
    if (b.empty() || b.intersect(vis).empty() || (pen.none && brush.none)) return;
    withRows(s, [&](const auto& rows) {
        const i64 l = b.left, t = b.top, r = b.right, bt = b.bottom;
        const auto brushV = rows.value(brush.colour);
        if (pen.none) {
            fillClipped(rows, vis, l, t, r, bt, brushV);
            return;
        }
        const auto penV = rows.value(pen.colour);
        const i64 pw = std::max(pen.width, 1);
        if (r - l <= 2 * pw || bt - t <= 2 * pw) {
            fillClipped(rows, vis, l, t, r, bt, penV);
            return;
        }
        if (l >= vis.left && t >= vis.top && r <= vis.right && bt <= vis.bottom) {
            if constexpr (std::is_same_v<std::decay_t<decltype(rows)>, ColourRows>) {
                outlinedRectInside32(rows.row(b.top) + b.left, s.stride() / sizeof(Pixel),
                                     b.width(), b.height(), static_cast<int>(pw), penV, brushV,
                                     !brush.none);
            } else {
                rectangleInside(rows, b.left, b.top, b.right, b.bottom, static_cast<int>(pw), penV,
                                brushV, !brush.none);
            }
            return;
        }
        // The ring's top and bottom bands, then the rows between: pen, brush, pen. No pixel
        // twice.
        fillClipped(rows, vis, l, t, r, t + pw, penV);
        fillClipped(rows, vis, l, bt - pw, r, bt, penV);
        const i64 y0 = std::max<i64>(t + pw, vis.top);
        const i64 y1 = std::min<i64>(bt - pw, vis.bottom);
        // Each part's columns clipped once; an invisible part becomes [x, x).
        auto cols = [&](i64 a, i64 z) {
            a = std::clamp<i64>(a, vis.left, vis.right);
            z = std::clamp<i64>(z, a, vis.right);
            return std::pair{static_cast<int>(a), static_cast<int>(z)};
        };
        const auto [pl0, pl1] = cols(l, l + pw);
        const auto [in0, in1] = brush.none ? std::pair{0, 0} : cols(l + pw, r - pw);
        const auto [pr0, pr1] = cols(r - pw, r);
        for (i64 y = y0; y < y1; ++y) {
            const auto p = rows.row(static_cast<int>(y));
            rows.fill(p, pl0, pl1, penV);
            rows.fill(p, in0, in1, brushV);
            rows.fill(p, pr0, pr1, penV);
        }
    });
}

void Rasterizer::anyEllipse(Surface& s, const Rect& clip, const Rect& box, const PenSpec& pen,
                            const BrushSpec& brush)
{
    const Rect b = Rect::fromCorners(box.left, box.top, box.right, box.bottom);
    const Rect vis = clip.intersect(s.bounds());
    const EllipseShape e{i64{b.right} - b.left, i64{b.bottom} - b.top,
                         pen.none ? 0 : std::max(pen.width, 1)};
    const bool cachable = e.w <= Cache::kMaxSide && e.h <= Cache::kMaxSide;
    const bool inside =
        b.left >= vis.left && b.top >= vis.top && b.right <= vis.right && b.bottom <= vis.bottom;
    // The cache's entry for the shape; one given to another shape took its stamp with it.
    const auto lookup = [this](const EllipseShape& shape) -> Cache::Entry& {
        Cache::Entry& entry = cache().lookup(shape);
        if (cache_->remade) {
            cache_->remade = false;
            lastStamp_ = {};
        }
        return entry;
    };
    // Its stamp for the surface's rows.
    const auto stampFor = [this, &b](Cache::Entry& entry, std::size_t rowPixels) {
        if (entry.stamp.madeFor(rowPixels)) [[likely]]
            return;
        if (lastStamp_.stamp == &entry.stamp) lastStamp_ = {};  // made for other rows now
        entry.stamp.make(entry.rows.data(), b.width(), b.height(), rowPixels);
    };
    if (inside && cachable && !b.empty() && !brush.none && s.format() == PixelFormat::Xrgb32) {
        // The common case first, with no format dispatch: a filled shape wholly on a colour
        // surface.
        auto& entry = lookup(e);
        Pixel* const at = ColourRows(s).row(b.top) + b.left;
        const std::size_t rowPixels = s.stride() / sizeof(Pixel);
        const Pixel penV = ColourRows::value(pen.colour);
        const Pixel brushV = ColourRows::value(brush.colour);
        if (e.w <= EllipseStamp::kMaxSide && e.h <= EllipseStamp::kMaxSide) {
            stampFor(entry, rowPixels);
            // The next of this shape on this surface's rows goes straight to the stamp.
            lastStamp_ = {&entry.stamp, b.width(), b.height(), static_cast<int>(e.pen), rowPixels};
            entry.stamp.draw(at, penV, brushV);
            return;
        }
        ellipseInside32(at, rowPixels, b.width(), b.height(), entry.rows.data(), penV, brushV);
        return;
    }
    if (b.empty() || b.intersect(vis).empty() || (pen.none && brush.none)) return;
    if (cachable && e.w <= EllipseStamp::kMaxSide && e.h <= EllipseStamp::kMaxSide && !brush.none &&
        s.format() == PixelFormat::Xrgb32) {
        // A small one cut by the clip (a bubble at an edge): its stamp's stores, clipped.
        auto& entry = lookup(e);
        const std::size_t rowPixels = s.stride() / sizeof(Pixel);
        stampFor(entry, rowPixels);
        if (entry.stamp.drawClipped(ColourRows(s).row(0), b.left, b.top, vis,
                                    ColourRows::value(pen.colour), ColourRows::value(brush.colour)))
            return;
    }
    withRows(s, [&](const auto& rows) {
        const auto penV = rows.value(pen.colour);
        const auto brushV = rows.value(brush.colour);
        if (cachable) {
            const auto* cached = lookup(e).rows.data();
            drawEllipseRows(
                rows, vis, b.left, b.top, e, [cached](i64 r) { return cached[r]; }, penV, brushV,
                !brush.none);
        } else {
            // Only the visible rows of a huge shape are ever computed.
            drawEllipseRows(
                rows, vis, b.left, b.top, e, [&e](i64 r) { return computeRow(e, r); }, penV, brushV,
                !brush.none);
        }
    });
}

}  // namespace gfx
