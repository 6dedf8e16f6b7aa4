#include "gfx/pixels/changed_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace gfx {

int ChangedRows::nextMarked(int y) const
{
    const std::uint8_t* f = flags_.data();
    const int h = height();
    // Unmarked rows eight at a time.
    while (y + 8 <= h) {
        std::uint64_t word;
        std::memcpy(&word, f + y, sizeof word);
        if (word != 0) break;
        y += 8;
    }
    while (y < h && !f[y]) ++y;
    return y;
}

namespace {

// Rows are compared 32 pixels at a time as four 32-byte vectors, folded to one answer: AVX2
// where the processor has it, which keeps the scan as fast as the library's memcmp (the plain
// build has SSE2 only).
#if defined(__x86_64__) && defined(__GNUC__)
#define GFX_WIDE_COMPARE __attribute__((target_clones("avx2", "default")))
#else
#define GFX_WIDE_COMPARE
#endif

using EightPixels = Pixel __attribute__((vector_size(32)));
constexpr int kStep = 32;

inline bool sameStep(const Pixel* a, const Pixel* b)
{
    EightPixels diff{};
    for (int k = 0; k < kStep; k += 8) {
        EightPixels x;
        EightPixels y;
        std::memcpy(&x, a + k, sizeof x);
        std::memcpy(&y, b + k, sizeof y);
        diff |= x ^ y;
    }
    std::uint64_t words[4];
    std::memcpy(words, &diff, sizeof words);
    return (words[0] | words[1] | words[2] | words[3]) == 0;
}

// The columns [left, right) in which two rows of `width` pixels differ, found from each end (a
// row that came out as it was is read once); an empty span when there are none.
GFX_WIDE_COMPARE std::pair<int, int> differingColumns(const Pixel* was, const Pixel* now, int width)
{
    int left = 0;
    while (left + kStep <= width && sameStep(was + left, now + left)) left += kStep;
    while (left < width && was[left] == now[left]) ++left;
    if (left == width) return {0, 0};
    int right = width;
    while (right - kStep >= left && sameStep(was + right - kStep, now + right - kStep))
        right -= kStep;
    while (was[right - 1] == now[right - 1]) --right;
    return {left, right};
}

}  // namespace

void takeChangedRects(const Surface& picture, Surface& shown, ChangedRows* changes, bool everything,
                      std::vector<Rect>& out)
{
    if (everything || !changes || changes->height() != picture.height()) {
        out.assign(1, picture.bounds());
        const std::size_t rowBytes = static_cast<std::size_t>(picture.width()) * sizeof(Pixel);
        for (int y = 0; y < picture.height(); ++y)
            std::memcpy(shown.row32(y).data(), picture.row32(y).data(), rowBytes);
    } else {
        changes->rects(out, [&](int y) {
            Pixel* was = shown.row32(y).data();
            const Pixel* now = picture.row32(y).data();
            const auto [left, right] = differingColumns(was, now, picture.width());
            std::copy(now + left, now + right, was + left);
            return std::pair{left, right};
        });
    }
    if (changes) changes->clear();
}

void copyBlock(const Surface& from, const Rect& block, Surface& to)
{
    const Rect r = block.intersect(from.bounds()).intersect(to.bounds());
    for (int y = r.top; y < r.bottom; ++y) {
        const Pixel* in = from.row32(y).data();
        std::copy(in + r.left, in + r.right, to.row32(y).data() + r.left);
    }
}

}  // namespace gfx
