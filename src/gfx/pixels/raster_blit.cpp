// Blits: a block of one surface onto another through a raster operation, converting colour and
// monochrome as the formats require. The operation is chosen once per blit (each has its own
// instantiation of the row kernels), never per pixel.
#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "gfx/pixels/mono_bits.h"
#include "gfx/pixels/processor.h"
#include "gfx/pixels/raster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if GFX_X86_AVX2_PATHS
#include <immintrin.h>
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
    if constexpr (Op == RasterOp::Copy)
        return s;
    else if constexpr (Op == RasterOp::Xor)
        return static_cast<T>(d ^ s);
    else if constexpr (Op == RasterOp::And)
        return static_cast<T>(d & s);
    else if constexpr (Op == RasterOp::Or)
        return static_cast<T>(d | s);
    else if constexpr (Op == RasterOp::NotCopy)
        return static_cast<T>(~s & ones);
    else if constexpr (Op == RasterOp::DstInvert)
        return static_cast<T>(~d & ones);
    else if constexpr (Op == RasterOp::Blackness)
        return T{0};
    else
        return ones;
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

#if defined(__SSE2__)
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
#endif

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

#if GFX_X86_AVX2_PATHS
// keyBits8 for `count` bytes' pixels, eight pixels a compare.
__attribute__((target("avx2"))) void keyBytesAvx2(std::uint8_t* out, const Pixel* s, int count,
                                                  Pixel key)
{
    const __m256i k = _mm256_set1_epi32(static_cast<int>(key));
    for (int b = 0; b < count; ++b, s += 8) {
        const __m256i equal =
            _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), k);
        // movemask gives pixel j at bit j: the mono order is the other way round.
        out[b] = kReversed[static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(equal)))];
    }
}
#endif

template <RasterOp Op>
void rowColourToMono(std::uint8_t* d, int dx, const Pixel* s, int n, Pixel key)
{
    if constexpr (Op == RasterOp::Copy) {
        // A mask made from a picture: whole destination bytes stored at once (the rest below).
        if ((dx & 7) == 0) {
            const int whole = n & ~7;
            std::uint8_t* out = d + (dx >> 3);
            int i = 0;
            // Eight bytes a store: a byte stored every eight pixels was seen to hold up the loads
            // of the pixels after it (twice the time, where the two rows lay a multiple of 4 KiB
            // apart).
            for (; i + 64 <= whole; i += 64, s += 64, out += 8) {
                std::uint8_t bytes[8];
#if GFX_X86_AVX2_PATHS
                if (hasAvx2()) {
                    keyBytesAvx2(bytes, s, 8, key);
                    std::memcpy(out, bytes, 8);
                    continue;
                }
#endif
                for (int k = 0; k < 8; ++k)
                    bytes[k] = static_cast<std::uint8_t>(keyBits8(s + 8 * k, key));
                std::memcpy(out, bytes, 8);
            }
            for (; i < whole; i += 8, s += 8) *out++ = static_cast<std::uint8_t>(keyBits8(s, key));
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
void rowMonoToColour(Pixel* d, const std::uint8_t* s, std::size_t sBytes, int sx, int n, Pixel one,
                     Pixel zero)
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
        const __m128i lanes =
            _mm_set_epi32(-static_cast<int>(bits & 1u), -static_cast<int>((bits >> 1) & 1u),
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

#if GFX_X86_AVX2_PATHS
// As copyMixed8, the eight in one store under a mask made from the byte's bits.
__attribute__((target("avx2"))) void rowMaskedCopyAvx2(Pixel* d, const Pixel* s,
                                                       const std::uint8_t* m, std::size_t mBytes,
                                                       int mx, int n, unsigned flip)
{
    const __m256i bitOfLane = _mm256_setr_epi32(128, 64, 32, 16, 8, 4, 2, 1);
    for (int i = 0; i + 8 <= n; i += 8) {
        const unsigned copy = monoByteAt(m, mBytes, mx + i) ^ flip;
        if (copy == 0) continue;
        const __m256i from = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        if (copy == 0xFF) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), from);
            continue;
        }
        const __m256i lanes = _mm256_cmpeq_epi32(
            _mm256_and_si256(_mm256_set1_epi32(static_cast<int>(copy)), bitOfLane), bitOfLane);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), lanes, from);
    }
}
#endif

// The pixels of s whose mask bit (from bit position mx on) is `copyWhere` onto d: eight at a
// time, a whole byte of the mask kept or copied at once.
void rowMaskedCopy(Pixel* d, const Pixel* s, const std::uint8_t* m, std::size_t mBytes, int mx,
                   int n, unsigned copyWhere)
{
    const unsigned flip = copyWhere ? 0u : 0xFFu;
    int i = 0;
#if GFX_X86_AVX2_PATHS
    if (hasAvx2()) {
        rowMaskedCopyAvx2(d, s, m, mBytes, mx, n, flip);
        i = n & ~7;
    }
#endif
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

// A clipped block: w x h pixels at (dx, dy) of the destination from (sx, sy) of the source.
struct Block {
    int dx, dy, sx, sy, w, h;
};

// The block drawn at (x, y) cut to the destination's visible part and to every surface it reads,
// in 64 bits (x + w may pass int's range); what is read from (sx, sy) for (x, y) moves with it.
class BlockClip {
public:
    BlockClip(const Rect& vis, int x, int y, int w, int h)
        : x_(x),
          y_(y),
          left_(std::max<i64>(x, vis.left)),
          top_(std::max<i64>(y, vis.top)),
          right_(std::min<i64>(i64{x} + w, vis.right)),
          bottom_(std::min<i64>(i64{y} + h, vis.bottom))
    {
    }
    void within(const Surface& read, int sx, int sy)
    {
        const i64 ox = i64{sx} - x_;
        const i64 oy = i64{sy} - y_;
        left_ = std::max(left_, -ox);
        top_ = std::max(top_, -oy);
        right_ = std::min<i64>(right_, read.width() - ox);
        bottom_ = std::min<i64>(bottom_, read.height() - oy);
    }
    [[nodiscard]] bool empty() const { return left_ >= right_ || top_ >= bottom_; }
    // Once clipped to them, the block lies inside every surface, so inside int's range.
    [[nodiscard]] Block block() const
    {
        return {toInt(left_), toInt(top_), 0, 0, toInt(right_ - left_), toInt(bottom_ - top_)};
    }
    [[nodiscard]] Block block(int sx, int sy) const
    {
        Block k = block();
        k.sx = toInt(left_ + sx - x_);
        k.sy = toInt(top_ + sy - y_);
        return k;
    }

private:
    static int toInt(i64 v) { return static_cast<int>(v); }
    i64 x_, y_, left_, top_, right_, bottom_;
};

bool isColour(const Surface& s) { return s.format() == PixelFormat::Xrgb32; }
Pixel* row32(Surface& s, int y) { return s.row32(y).data(); }
const Pixel* row32(const Surface& s, int y) { return s.row32(y).data(); }

// On one surface, a block moved down goes bottom up, so that every source row is read before it
// is overwritten.
bool bottomUp(const Surface& dst, const Surface& src, const Block& k)
{
    return &src == &dst && k.dy > k.sy;
}

// An operation that reads only the destination.
template <RasterOp Op>
void fillBlock(Surface& dst, const Block& k)
{
    if (isColour(dst)) {
        for (int j = 0; j < k.h; ++j) rowColourOnly<Op>(row32(dst, k.dy + j) + k.dx, k.w);
        return;
    }
    for (int j = 0; j < k.h; ++j)
        rowToMono<Op>(dst.rowMono(k.dy + j).data(), k.dx, k.w, [](int, int) { return 0u; });
}

// A straight copy between colour surfaces: a copy a row, or a single one when the blocks are
// whole contiguous surfaces of one width.
void copyColourBlock(Surface& dst, const Surface& src, const Block& k)
{
    const std::size_t rowBytes = static_cast<std::size_t>(k.w) * sizeof(Pixel);
    if (k.dx == 0 && k.sx == 0 && k.w == dst.width() && k.w == src.width()) {
        std::memmove(row32(dst, k.dy), row32(src, k.sy), rowBytes * static_cast<std::size_t>(k.h));
        return;
    }
    const bool up = bottomUp(dst, src, k);
    for (int step = 0; step < k.h; ++step) {
        const int j = up ? k.h - 1 - step : step;
        std::memmove(row32(dst, k.dy + j) + k.dx, row32(src, k.sy + j) + k.sx, rowBytes);
    }
}

// row(j, bytes) for each row j of the block with the source row's bytes, in the order that reads
// every source row before it is overwritten; a block moved within its own rows gets a copy of
// the row (in `scratch`).
template <class Row>
void forEachSourceRow(const Surface& dst, const Surface& src, const Block& k,
                      std::vector<std::uint8_t>& scratch, Row&& row)
{
    const bool up = bottomUp(dst, src, k);
    const bool sameRows = &src == &dst && k.dy == k.sy && k.dx != k.sx;
    if (sameRows && scratch.size() < src.stride()) scratch.resize(src.stride());
    for (int step = 0; step < k.h; ++step) {
        const int j = up ? k.h - 1 - step : step;
        const std::uint8_t* s =
            src.bytes().data() + src.stride() * static_cast<std::size_t>(k.sy + j);
        if (sameRows) {
            std::memcpy(scratch.data(), s, src.stride());
            s = scratch.data();
        }
        row(j, s);
    }
}

// An operation that reads the source: the row kernel for the two formats, picked once.
template <RasterOp Op>
void combineBlock(Surface& dst, const Surface& src, const Block& k, const BlitColours& colours,
                  std::vector<std::uint8_t>& scratch)
{
    auto rows = [&](auto&& row) { forEachSourceRow(dst, src, k, scratch, row); };
    auto pixelsOf = [&](const std::uint8_t* s) { return reinterpret_cast<const Pixel*>(s) + k.sx; };
    if (isColour(dst) && isColour(src)) {
        rows([&](int j, const std::uint8_t* s) {
            rowColourToColour<Op>(row32(dst, k.dy + j) + k.dx, pixelsOf(s), k.w);
        });
    } else if (isColour(dst)) {
        const Pixel one = colours.dstBackground & kColourMask;
        const Pixel zero = colours.dstText & kColourMask;
        rows([&](int j, const std::uint8_t* s) {
            rowMonoToColour<Op>(row32(dst, k.dy + j) + k.dx, s, src.stride(), k.sx, k.w, one, zero);
        });
    } else if (isColour(src)) {
        const Pixel key = colours.srcBackground & kColourMask;
        rows([&](int j, const std::uint8_t* s) {
            rowColourToMono<Op>(dst.rowMono(k.dy + j).data(), k.dx, pixelsOf(s), k.w, key);
        });
    } else {
        rows([&](int j, const std::uint8_t* s) {
            rowMonoToMono<Op>(dst.rowMono(k.dy + j).data(), k.dx, s, src.stride(), k.sx, k.w);
        });
    }
}

}  // namespace

bool Rasterizer::blit(Surface& dst, const Rect& clip, int x, int y, int w, int h,
                      const Surface& src, int sx, int sy, RasterOp op, const BlitColours& colours,
                      ChangedRows* changes)
{
    const bool useSrc = readsSource(op);
    if (dst.empty() || (useSrc && src.empty())) return false;
    if (w <= 0 || h <= 0) return true;
    BlockClip cut(clip.intersect(dst.bounds()), x, y, w, h);
    if (useSrc) cut.within(src, sx, sy);
    if (cut.empty()) return true;
    const Block k = useSrc ? cut.block(sx, sy) : cut.block();
    if (changes) changes->mark(k.dy, k.dy + k.h);

    if (!useSrc) return withOp(op, [&](auto tag) { fillBlock<decltype(tag)::value>(dst, k); });
    if (op == RasterOp::Copy && isColour(dst) && isColour(src)) {
        copyColourBlock(dst, src, k);
        return true;
    }
    return withOp(
        op, [&](auto tag) { combineBlock<decltype(tag)::value>(dst, src, k, colours, blitRow_); });
}

bool Rasterizer::maskedCopy(Surface& dst, const Rect& clip, int x, int y, int w, int h,
                            const Surface& src, int sx, int sy, const Surface& mask, int mx, int my,
                            unsigned copyWhere)
{
    if (!isColour(dst) || !isColour(src) || mask.format() != PixelFormat::Mono1 || &src == &dst ||
        dst.empty() || src.empty() || mask.empty())
        return false;
    if (w <= 0 || h <= 0) return true;
    BlockClip cut(clip.intersect(dst.bounds()), x, y, w, h);
    cut.within(src, sx, sy);
    cut.within(mask, mx, my);
    if (cut.empty()) return true;
    const Block k = cut.block(sx, sy);
    const Block m = cut.block(mx, my);
    for (int j = 0; j < k.h; ++j) {
        rowMaskedCopy(row32(dst, k.dy + j) + k.dx, row32(src, k.sy + j) + k.sx,
                      mask.rowMono(m.sy + j).data(), mask.stride(), m.sx, k.w, copyWhere & 1u);
    }
    return true;
}

}  // namespace gfx
