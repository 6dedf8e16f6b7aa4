#include "gfx/pixels/scaler.h"

#include <algorithm>
#include <cstring>

namespace gfx {
namespace {

// The picture index that target index t (of n) shows, sampling at the target pixel's centre:
// on a whole factor k it is t / k.
int sourceIndex(int t, int n, int source)
{
    return static_cast<int>((2 * static_cast<std::int64_t>(t) + 1) * source /
                            (2 * static_cast<std::int64_t>(n)));
}

bool fits(const PixelTarget& t, Size size)
{
    return t.pixels && t.size == size &&
           t.pitch >= static_cast<std::size_t>(size.width) * sizeof(Pixel);
}

Pixel* targetRow(const PixelTarget& t, int y)
{
    return reinterpret_cast<Pixel*>(t.pixels + t.pitch * static_cast<std::size_t>(y));
}

// One row enlarged by runs: each picture pixel stored kLongest times and the output moved on by
// its own run, so that the next pixel's stores cover the surplus. Fixed-length stores and no
// column table to read; the last pixels, whose surplus would run past the row, go one by one.
template <int kLongest>
void enlargeRow(const Pixel* in, const std::uint8_t* runs, int count, Pixel* out, int width)
{
    Pixel* const end = out + width;
    int sx = 0;
    for (; sx < count && out + kLongest <= end; ++sx) {
        const Pixel p = in[sx];
        for (int j = 0; j < kLongest; ++j) out[j] = p;
        out += runs[sx];
    }
    for (; sx < count; ++sx) {
        for (int j = 0; j < runs[sx]; ++j) *out++ = in[sx];
    }
}

// For each picture index and one past the last, the first target index that shows it, from
// the picture index each target index shows (`source`, rising).
std::vector<int> firstShowing(const std::vector<int>& source, int pictureLength)
{
    const int n = static_cast<int>(source.size());
    std::vector<int> first(static_cast<std::size_t>(std::max(0, pictureLength)) + 1, n);
    for (int t = n - 1; t >= 0; --t)
        first[static_cast<std::size_t>(source[static_cast<std::size_t>(t)])] = t;
    // A picture index that no target index shows (shrinking) starts where the next one does.
    for (int i = pictureLength - 1; i >= 0; --i) {
        auto& at = first[static_cast<std::size_t>(i)];
        at = std::min(at, first[static_cast<std::size_t>(i) + 1]);
    }
    return first;
}

}  // namespace

Rect fitRect(Size picture, Size target)
{
    if (picture.width <= 0 || picture.height <= 0 || target.width <= 0 || target.height <= 0)
        return {};
    // Width-limited unless the height at that width does not fit.
    std::int64_t w = target.width;
    std::int64_t h = w * picture.height / picture.width;
    if (h > target.height) {
        h = target.height;
        w = h * picture.width / picture.height;
    } else {
        // The height was rounded down: the width follows it, so the shape stays.
        w = h * picture.width / picture.height;
    }
    w = std::max<std::int64_t>(1, w);
    h = std::max<std::int64_t>(1, h);
    const int left = static_cast<int>((target.width - w) / 2);
    const int top = static_cast<int>((target.height - h) / 2);
    return {left, top, left + static_cast<int>(w), top + static_cast<int>(h)};
}

std::pair<int, int> changedRows(const Surface& a, const Surface& b)
{
    if (a.size() != b.size() || a.format() != PixelFormat::Xrgb32 ||
        b.format() != PixelFormat::Xrgb32)
        return {0, 0};
    const std::size_t rowBytes = static_cast<std::size_t>(a.width()) * sizeof(Pixel);
    const auto same = [&](int y) {
        return std::memcmp(a.row32(y).data(), b.row32(y).data(), rowBytes) == 0;
    };
    // Rows between the first and the last changed one are copied anyway: compare only from
    // each end.
    int first = 0;
    while (first < a.height() && same(first)) ++first;
    if (first == a.height()) return {0, 0};
    int last = a.height();
    while (last > first + 1 && same(last - 1)) --last;
    return {first, last};
}

void Scaler::setGeometry(Size picture, Size target, const Rect& fit)
{
    picture_ = picture;
    target_ = target;
    fit_ = fit.intersect(Rect{0, 0, target.width, target.height});
    sourceColumn_.resize(static_cast<std::size_t>(std::max(0, fit_.width())));
    for (int t = 0; t < fit_.width(); ++t)
        sourceColumn_[static_cast<std::size_t>(t)] = sourceIndex(t, fit_.width(), picture.width);
    sourceRow_.resize(static_cast<std::size_t>(std::max(0, fit_.height())));
    for (int t = 0; t < fit_.height(); ++t)
        sourceRow_[static_cast<std::size_t>(t)] = sourceIndex(t, fit_.height(), picture.height);
    // Runs of target columns per picture column, for enlarging (each run 1 or more).
    runs_.assign(static_cast<std::size_t>(std::max(0, picture.width)), 0);
    for (const int sx : sourceColumn_) ++runs_[static_cast<std::size_t>(sx)];
    longestRun_ = 0;
    bool everyColumnShown = !runs_.empty();
    for (const std::uint8_t r : runs_) {
        longestRun_ = std::max<int>(longestRun_, r);
        everyColumnShown = everyColumnShown && r > 0;
    }
    if (!everyColumnShown) longestRun_ = 0;  // shrinking: the column table
    firstRow_ = firstShowing(sourceRow_, picture.height);
    firstColumn_ = firstShowing(sourceColumn_, picture.width);
}

std::pair<int, int> Scaler::targetRows(int y0, int y1) const
{
    y0 = std::clamp(y0, 0, picture_.height);
    y1 = std::clamp(y1, y0, picture_.height);
    if (firstRow_.empty() || y0 == y1) return {fit_.top, fit_.top};
    return {fit_.top + firstRow_[static_cast<std::size_t>(y0)],
            fit_.top + firstRow_[static_cast<std::size_t>(y1)]};
}

Rect Scaler::targetRect(const Rect& block) const
{
    const auto [top, bottom] = targetRows(block.top, block.bottom);
    const int x0 = std::clamp(block.left, 0, picture_.width);
    const int x1 = std::clamp(block.right, x0, picture_.width);
    if (firstColumn_.empty() || x0 == x1 || top == bottom) return {};
    return {fit_.left + firstColumn_[static_cast<std::size_t>(x0)], top,
            fit_.left + firstColumn_[static_cast<std::size_t>(x1)], bottom};
}

void Scaler::scaleRows(const Surface& picture, int y0, int y1, const PixelTarget& target) const
{
    scaleBlock(picture, Rect{0, y0, picture_.width, y1}, target);
}

template <typename Row>
void Scaler::scaleInto(const Surface& picture, const Rect& to, Row row) const
{
    if (to.empty()) return;
    // The picture columns that the target's columns show, from the first.
    const int x0 = sourceColumn_[static_cast<std::size_t>(to.left - fit_.left)];
    const int x1 = sourceColumn_[static_cast<std::size_t>(to.right - 1 - fit_.left)] + 1;
    const bool sameWidth = fit_.width() == picture_.width;
    const std::size_t rowBytes = static_cast<std::size_t>(to.width()) * sizeof(Pixel);
    int previousSource = -1;
    for (int ty = to.top; ty < to.bottom; ++ty) {
        const int sy = sourceRow_[static_cast<std::size_t>(ty - fit_.top)];
        Pixel* out = row(ty);
        if (sy == previousSource) {
            // A picture row shown on several target rows is scaled once, then copied.
            std::memcpy(out, row(ty - 1), rowBytes);
            continue;
        }
        previousSource = sy;
        const Pixel* in = picture.row32(sy).data();
        if (sameWidth) {
            std::memcpy(out, in + x0, rowBytes);
            continue;
        }
        const std::uint8_t* runs = runs_.data() + x0;
        switch (longestRun_) {
        case 2: enlargeRow<2>(in + x0, runs, x1 - x0, out, to.width()); break;
        case 3: enlargeRow<3>(in + x0, runs, x1 - x0, out, to.width()); break;
        case 4: enlargeRow<4>(in + x0, runs, x1 - x0, out, to.width()); break;
        default: {
            const int* column = sourceColumn_.data() + (to.left - fit_.left);
            for (int tx = 0; tx < to.width(); ++tx) out[tx] = in[column[tx]];
        }
        }
    }
}

void Scaler::scaleBlock(const Surface& picture, const Rect& block, const PixelTarget& target) const
{
    if (picture.size() != picture_ || picture.format() != PixelFormat::Xrgb32 ||
        !fits(target, target_))
        return;
    const Rect to = targetRect(block);
    scaleInto(picture, to, [&](int ty) { return targetRow(target, ty) + to.left; });
}

void Scaler::scaleBlockAlone(const Surface& picture, const Rect& block, std::span<Pixel> out,
                             int width) const
{
    if (picture.size() != picture_ || picture.format() != PixelFormat::Xrgb32) return;
    const Rect to = targetRect(block);
    if (width < to.width() ||
        out.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(to.height()))
        return;
    scaleInto(picture, to, [&](int ty) {
        return out.data() + static_cast<std::size_t>(ty - to.top) * static_cast<std::size_t>(width);
    });
}

void Scaler::fillBars(const PixelTarget& target) const
{
    if (!fits(target, target_)) return;
    for (int y = 0; y < target_.height; ++y) {
        Pixel* row = targetRow(target, y);
        if (y < fit_.top || y >= fit_.bottom) {
            std::fill(row, row + target_.width, Pixel{0});
            continue;
        }
        std::fill(row, row + fit_.left, Pixel{0});
        std::fill(row + fit_.right, row + target_.width, Pixel{0});
    }
}

std::pair<int, int> Scaler::toPicture(int x, int y) const
{
    if (fit_.empty() || picture_.width <= 0 || picture_.height <= 0) return {0, 0};
    const int tx = std::clamp(x - fit_.left, 0, fit_.width() - 1);
    const int ty = std::clamp(y - fit_.top, 0, fit_.height() - 1);
    return {sourceColumn_[static_cast<std::size_t>(tx)], sourceRow_[static_cast<std::size_t>(ty)]};
}

}  // namespace gfx
