// Blits: a block of one surface onto another through a raster operation, converting colour and
// monochrome as the formats require. The operation is chosen once per blit (each has its own
// instantiation of the row kernels), never per pixel.
#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "gfx/pixels/mono_bits.h"
#include "gfx/pixels/raster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfx {
namespace {

using i64 = std::int64_t;
using mono::bitRange;
using mono::merge;

template <RasterOp Op>
using OpTag = std::integral_constant<RasterOp, Op>;

template <class F>
bool withOp(RasterOp op, F&& f)
{
    switch (op) {
    case RasterOp::Copy: f(OpTag<RasterOp::Copy>{}); return true;
    case RasterOp::Xor: f(OpTag<RasterOp::Xor>{}); return true;
    case RasterOp::And: f(OpTag<RasterOp::And>{}); return true;
    case RasterOp::Or: f(OpTag<RasterOp::Or>{}); return true;
    case RasterOp::NotCopy: f(OpTag<RasterOp::NotCopy>{}); return true;
    case RasterOp::DstInvert: f(OpTag<RasterOp::DstInvert>{}); return true;
    case RasterOp::Blackness: f(OpTag<RasterOp::Blackness>{}); return true;
    case RasterOp::Whiteness: f(OpTag<RasterOp::Whiteness>{}); return true;
    }
    return false;
}

// `ones` is the all-bits value of the format: 0x00FFFFFF for pixels, 0xFF for mono bytes.
template <RasterOp Op, class T>
constexpr T combine(T d, T s, T ones)
{
    if constexpr (Op == RasterOp::Copy) return s;
    else if constexpr (Op == RasterOp::Xor) return static_cast<T>(d ^ s);
    else if constexpr (Op == RasterOp::And) return static_cast<T>(d & s);
    else if constexpr (Op == RasterOp::Or) return static_cast<T>(d | s);
    else if constexpr (Op == RasterOp::NotCopy) return static_cast<T>(~s & ones);
    else if constexpr (Op == RasterOp::DstInvert) return static_cast<T>(~d & ones);
    else if constexpr (Op == RasterOp::Blackness) return T{0};
    else return ones;
}

// Row kernels; the caller clips. Mono rows are addressed by bit position.

template <RasterOp Op>
void rowColourToColour(Pixel* d, const Pixel* s, int n)
{
    for (int i = 0; i < n; ++i) d[i] = combine<Op>(d[i], s[i], kColourMask);
}

template <RasterOp Op>
void rowColourOnly(Pixel* d, int n)
{
    for (int i = 0; i < n; ++i) d[i] = combine<Op>(d[i], Pixel{0}, kColourMask);
}

// Walks the destination bits [dx, dx + n) byte by byte; bitsAt(i, count) gives the source bits
// for pixels i .. i + count - 1, left-aligned in a byte.
template <RasterOp Op, class BitsAt>
void rowToMono(std::uint8_t* d, int dx, int n, BitsAt&& bitsAt)
{
    int i = 0;
    while (i < n) {
        const int x = dx + i;
        const int bit0 = x & 7;
        const int count = std::min(8 - bit0, n - i);
        const auto s = static_cast<std::uint8_t>(bitsAt(i, count) >> bit0);
        std::uint8_t& byte = d[x >> 3];
        byte = merge(byte, combine<Op>(byte, s, std::uint8_t{0xFF}), bitRange(bit0, count));
        i += count;
    }
}

// A byte's bits in the other order.
constexpr std::array<std::uint8_t, 256> kReversed = [] {
    std::array<std::uint8_t, 256> r{};
    for (unsigned b = 0; b < 256; ++b) {
        unsigned v = 0;
        for (int i = 0; i < 8; ++i) v |= ((b >> i) & 1u) << (7 - i);
        r[b] = static_cast<std::uint8_t>(v);
    }
    return r;
}();

// Eight pixels against the key: bit 7 for s[0] ... bit 0 for s[7], 1 where equal.
inline unsigned keyBits8(const Pixel* s, Pixel key)
{
#if defined(__SSE2__)
    const __m128i k = _mm_set1_epi32(static_cast<int>(key));
    const __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), k);
    const __m128i b = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4)), k);
    // movemask gives pixel j at bit j: the mono order is the other way round.
    const auto low = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(a)));
    const auto high = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(b)));
    return kReversed[low | (high << 4)];
#else
    unsigned bits = 0;
    for (int j = 0; j < 8; ++j) bits = (bits << 1) | unsigned{s[j] == key};
    return bits;
#endif
}

template <RasterOp Op>
void rowColourToMono(std::uint8_t* d, int dx, const Pixel* s, int n, Pixel key)
{
    if constexpr (Op == RasterOp::Copy) {
        // A mask made from a picture: whole destination bytes stored at once (the rest below).
        if ((dx & 7) == 0) {
            const int whole = n & ~7;
            std::uint8_t* out = d + (dx >> 3);
            for (int i = 0; i < whole; i += 8, s += 8) *out++ = static_cast<std::uint8_t>(keyBits8(s, key));
            if (whole == n) return;
            d = out;
            dx = 0;
            n -= whole;
        }
    }
    rowToMono<Op>(d, dx, n, [&](int i, int count) {
        unsigned bits = 0;
        if (count == 8) {  // whole bytes: a fixed count the compiler unrolls
            for (int j = 0; j < 8; ++j) bits |= unsigned{s[i + j] == key} << (7 - j);
            return bits;
        }
        for (int j = 0; j < count; ++j) bits |= unsigned{s[i + j] == key} << (7 - j);
        return bits;
    });
}

// The 8 source bits from bit position pos on, left-aligned in a byte.
inline unsigned monoByteAt(const std::uint8_t* s, std::size_t sBytes, int pos)
{
    const auto at = static_cast<std::size_t>(pos >> 3);
    const unsigned window = (unsigned{s[at]} << 8) | (at + 1 < sBytes ? s[at + 1] : 0u);
    return ((window << (pos & 7)) >> 8) & 0xFFu;
}

template <RasterOp Op>
void rowMonoToMono(std::uint8_t* d, int dx, const std::uint8_t* s, std::size_t sBytes, int sx,
                   int n)
{
    rowToMono<Op>(d, dx, n, [&](int i, int) { return monoByteAt(s, sBytes, sx + i); });
}

// Eight pixels per source byte, then the rest one by one.
template <RasterOp Op>
void rowMonoToColour(Pixel* d, const std::uint8_t* s, std::size_t sBytes, int sx, int n,
                     Pixel one, Pixel zero)
{
    const Pixel diff = one ^ zero;
    auto put = [&](int i, unsigned bit) {
        d[i] = combine<Op>(d[i], zero ^ (diff & (0u - bit)), kColourMask);
    };
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const unsigned bits = monoByteAt(s, sBytes, sx + i);
        for (int j = 0; j < 8; ++j) put(i + j, (bits >> (7 - j)) & 1u);
    }
    for (; i < n; ++i) {
        const int pos = sx + i;
        put(i, (s[pos >> 3] >> (7 - (pos & 7))) & 1u);
    }
}

// The pixels of s among eight whose bit is set in `copy` (bit 7 for the first) onto d.
inline void copyMixed8(Pixel* d, const Pixel* s, unsigned copy)
{
#if defined(__SSE2__)
    for (int half = 0; half < 2; ++half, d += 4, s += 4) {
        const unsigned bits = (copy >> (4 - 4 * half)) & 0xFu;  // pixel 0 of the four at bit 3
        const __m128i lanes = _mm_set_epi32(-static_cast<int>(bits & 1u), -static_cast<int>((bits >> 1) & 1u),
                                            -static_cast<int>((bits >> 2) & 1u), -static_cast<int>((bits >> 3) & 1u));
        const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i to = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                         _mm_or_si128(_mm_and_si128(lanes, from), _mm_andnot_si128(lanes, to)));
    }
#else
    for (int j = 0; j < 8; ++j)
        if ((copy >> (7 - j)) & 1u) d[j] = s[j];
#endif
}

// The pixels of s whose mask bit (from bit position mx on) is `copyWhere` onto d: eight at a
// time, a whole byte of the mask kept or copied at once.
void rowMaskedCopy(Pixel* d, const Pixel* s, const std::uint8_t* m, std::size_t mBytes, int mx, int n,
                   unsigned copyWhere)
{
    const unsigned flip = copyWhere ? 0u : 0xFFu;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const unsigned copy = monoByteAt(m, mBytes, mx + i) ^ flip;
        if (copy == 0) continue;
        if (copy == 0xFF) {
            std::memcpy(d + i, s + i, 8 * sizeof(Pixel));
            continue;
        }
        copyMixed8(d + i, s + i, copy);
    }
    for (; i < n; ++i) {
        const int pos = mx + i;
        if (((m[pos >> 3] >> (7 - (pos & 7))) & 1u) == copyWhere) d[i] = s[i];
    }
}

// A clipped block: n x rows at (dx, dy) of the destination from (sx, sy) of the source.
struct Block {
    int dx, dy, sx, sy, w, h;
};

Pixel* row32(Surface& s, int y) { return s.row32(y).data(); }
const Pixel* row32(const Surface& s, int y) { return s.row32(y).data(); }

}  // namespace

bool Rasterizer::blit(Surface& dst, const Rect& clip, int x, int y, int w, int h,
                      const Surface& src, int sx, int sy, RasterOp op, const BlitColours& colours,
                      ChangedRows* changes)
{
    const bool useSrc = readsSource(op);
    if (dst.empty() || (useSrc && src.empty())) return false;
    if (w <= 0 || h <= 0) return true;

    // Clip the destination block, then the source block, moving both together.
    const Rect vis = clip.intersect(dst.bounds());
    i64 l = std::max<i64>(x, vis.left);
    i64 t = std::max<i64>(y, vis.top);
    i64 r = std::min<i64>(i64{x} + w, vis.right);
    i64 bt = std::min<i64>(i64{y} + h, vis.bottom);
    const i64 ox = i64{sx} - x;
    const i64 oy = i64{sy} - y;
    if (useSrc) {
        l = std::max<i64>(l, -ox);
        t = std::max<i64>(t, -oy);
        r = std::min<i64>(r, src.width() - ox);
        bt = std::min<i64>(bt, src.height() - oy);
    }
    if (l >= r || t >= bt) return true;
    // All of it inside both surfaces now, so inside the int range.
    const Block k{static_cast<int>(l),
                  static_cast<int>(t),
                  useSrc ? static_cast<int>(l + ox) : 0,
                  useSrc ? static_cast<int>(t + oy) : 0,
                  static_cast<int>(r - l),
                  static_cast<int>(bt - t)};

    const bool dstColour = dst.format() == PixelFormat::Xrgb32;
    const bool srcColour = src.format() == PixelFormat::Xrgb32;

    if (changes) changes->mark(k.dy, k.dy + k.h);

    if (!useSrc) {
        return withOp(op, [&](auto tag) {
            constexpr RasterOp Op = decltype(tag)::value;
            for (int j = 0; j < k.h; ++j) {
                if (dstColour)
                    rowColourOnly<Op>(row32(dst, k.dy + j) + k.dx, k.w);
                else
                    rowToMono<Op>(dst.rowMono(k.dy + j).data(), k.dx, k.w,
                                  [](int, int) { return 0u; });
            }
        });
    }

    // Fast path: a straight copy between colour surfaces is a row copy; when the blocks are
    // whole contiguous surfaces of one width, a single one.
    if (op == RasterOp::Copy && dstColour && srcColour) {
        const std::size_t rowBytes = static_cast<std::size_t>(k.w) * sizeof(Pixel);
        if (k.dx == 0 && k.sx == 0 && k.w == dst.width() && k.w == src.width()) {
            std::memmove(row32(dst, k.dy), row32(src, k.sy), rowBytes * static_cast<std::size_t>(k.h));
            return true;
        }
        const bool upward = &src == &dst && k.dy > k.sy;
        for (int j = 0; j < k.h; ++j) {
            const int jj = upward ? k.h - 1 - j : j;
            std::memmove(row32(dst, k.dy + jj) + k.dx, row32(src, k.sy + jj) + k.sx, rowBytes);
        }
        return true;
    }

    // On one surface, rows go in the order that reads each source row before it is
    // overwritten; a block moved within its own rows reads a copy of the row.
    const bool self = &src == &dst;
    const bool upward = self && k.dy > k.sy;
    const bool sameRows = self && k.dy == k.sy && k.dx != k.sx;
    auto& scratch = blitRow_;
    if (sameRows && scratch.size() < src.stride()) scratch.resize(src.stride());
    auto srcRow = [&](int j) -> const std::uint8_t* {
        const std::uint8_t* p = src.bytes().data() + src.stride() * static_cast<std::size_t>(k.sy + j);
        if (!sameRows) return p;
        std::memcpy(scratch.data(), p, src.stride());
        return scratch.data();
    };

    return withOp(op, [&](auto tag) {
        constexpr RasterOp Op = decltype(tag)::value;
        for (int step = 0; step < k.h; ++step) {
            const int j = upward ? k.h - 1 - step : step;
            const std::uint8_t* s = srcRow(j);
            if (dstColour && srcColour) {
                rowColourToColour<Op>(row32(dst, k.dy + j) + k.dx,
                                      reinterpret_cast<const Pixel*>(s) + k.sx, k.w);
            } else if (dstColour) {
                rowMonoToColour<Op>(row32(dst, k.dy + j) + k.dx, s, src.stride(), k.sx, k.w,
                                    colours.dstBackground & kColourMask,
                                    colours.dstText & kColourMask);
            } else if (srcColour) {
                rowColourToMono<Op>(dst.rowMono(k.dy + j).data(), k.dx,
                                    reinterpret_cast<const Pixel*>(s) + k.sx, k.w,
                                    colours.srcBackground & kColourMask);
            } else {
                rowMonoToMono<Op>(dst.rowMono(k.dy + j).data(), k.dx, s, src.stride(), k.sx,
                                  k.w);
            }
        }
    });
}

bool Rasterizer::maskedCopy(Surface& dst, const Rect& clip, int x, int y, int w, int h,
                            const Surface& src, int sx, int sy, const Surface& mask, int mx, int my,
                            unsigned copyWhere)
{
    if (dst.format() != PixelFormat::Xrgb32 || src.format() != PixelFormat::Xrgb32 ||
        mask.format() != PixelFormat::Mono1 || &src == &dst || dst.empty() || src.empty() || mask.empty())
        return false;
    if (w <= 0 || h <= 0) return true;
    // The destination block clipped, then the source's and the mask's, all moving together.
    const Rect vis = clip.intersect(dst.bounds());
    const i64 ox = i64{sx} - x;
    const i64 oy = i64{sy} - y;
    const i64 mox = i64{mx} - x;
    const i64 moy = i64{my} - y;
    const i64 l = std::max({i64{x}, i64{vis.left}, -ox, -mox});
    const i64 t = std::max({i64{y}, i64{vis.top}, -oy, -moy});
    const i64 r = std::min({i64{x} + w, i64{vis.right}, src.width() - ox, mask.width() - mox});
    const i64 b = std::min({i64{y} + h, i64{vis.bottom}, src.height() - oy, mask.height() - moy});
    if (l >= r || t >= b) return true;
    const int n = static_cast<int>(r - l);
    for (i64 row = t; row < b; ++row) {
        rowMaskedCopy(row32(dst, static_cast<int>(row)) + l, row32(src, static_cast<int>(row + oy)) + (l + ox),
                      mask.rowMono(static_cast<int>(row + moy)).data(), mask.stride(), static_cast<int>(l + mox),
                      n, copyWhere & 1u);
    }
    return true;
}

}  // namespace gfx
