/*
 * Measures how many pictures and passes a second there are and lays the figures over a copy of the
 * picture. tick closes an interval once it is long enough and renews the text; over redraws the
 * small patch only when the text or the wanted font size differs from what the patch holds, or the
 * patch is empty, then copies it into the corner. Until the first interval is complete the text
 * shows dashes.
 */
#include "gfx/display/frame_rate.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "gfx/pixels/font.h"
#include "gfx/pixels/raster.h"

namespace gfx {
namespace {

constexpr std::uint64_t kRenewMs = 1000;
// The text's em on the screen, in its pixels; never under the smallest size that reads in the
// picture itself, never over a sixth of its height (a tiny preview window).
constexpr int kScreenEm = 14;
constexpr int kSmallestEm = 11;
constexpr Pixel kInk = 0xFFFFFF;
constexpr Pixel kBacking = 0x000000;

constexpr std::string_view kNoFigures = "FPS: --\nPasses: --/s";

// Rounds to the nearest by adding half the divisor, and keeps one decimal by counting in tenths.
// 60 pictures in 1001 ms give 600500 / 1001 = 599 tenths, shown as 59.9. ms must not be 0; tick
// passes at least kRenewMs.
std::string figures(std::uint64_t pictures, std::uint64_t passes, std::uint64_t ms)
{
    const std::uint64_t tenths = (pictures * 10 * kRenewMs + ms / 2) / ms;
    const std::uint64_t perSecond = (passes * kRenewMs + ms / 2) / ms;
    char text[64];
    std::snprintf(text, sizeof text, "FPS: %llu.%llu\nPasses: %llu/s",
                  static_cast<unsigned long long>(tenths / 10),
                  static_cast<unsigned long long>(tenths % 10),
                  static_cast<unsigned long long>(perSecond));
    return text;
}

template <typename Line>
void forEachLine(std::string_view text, Line&& line)
{
    for (std::size_t i = 0; !text.empty(); ++i) {
        const auto end = text.find('\n');
        line(i, text.substr(0, end));
        // After the last line the view becomes empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
}

}  // namespace

FrameRate::FrameRate() : text_(kNoFigures) {}

FrameRate::~FrameRate() = default;

void FrameRate::tick(std::uint64_t nowMs)
{
    // The first call only sets the start of the interval, since there is no earlier time to
    // measure from.
    if (!started_) {
        started_ = true;
        since_ = nowMs;
        passes_ = 0;
        pictures_ = 0;
        return;
    }
    if (nowMs - since_ < kRenewMs) return;
    // Divides by the time that really passed, so a late tick does not raise the figures.
    text_ = figures(pictures_, passes_, nowMs - since_);
    since_ = nowMs;
    passes_ = 0;
    pictures_ = 0;
}

void FrameRate::drawPatch(int pixelsPerEm)
{
    if (pixelsPerEm != fontSize_ || !font_) {
        font_ = Font::load(embeddedUiFont(), static_cast<float>(pixelsPerEm));
        fontSize_ = pixelsPerEm;
    }
    patchText_ = text_;
    // The empty patch makes over() try the font again with the next picture.
    if (!font_) {
        patch_ = Surface();
        return;
    }
    const int pad = std::max(2, pixelsPerEm / 4);
    int width = 0;
    int lines = 0;
    forEachLine(text_, [&](std::size_t, std::string_view line) {
        width = std::max(width, font_->width(line));
        ++lines;
    });
    patch_ = Surface(width + 2 * pad, lines * font_->lineHeight() + 2 * pad, PixelFormat::Xrgb32);
    const Rect all{0, 0, patch_.width(), patch_.height()};
    Rasterizer::fillRect(patch_, all, all, kBacking);
    forEachLine(text_, [&](std::size_t i, std::string_view line) {
        font_->draw(patch_, all, pad,
                    pad + font_->ascent() + static_cast<int>(i) * font_->lineHeight(), line, kInk);
    });
}

const Surface& FrameRate::over(const Surface& picture, Size shownAt, ChangedRows* changes)
{
    if (picture.empty() || picture.format() != PixelFormat::Xrgb32) return picture;
    const int shownHeight = shownAt.height > 0 ? shownAt.height : picture.height();
    // The picture is scaled when shown, so the em is scaled the other way. A 600-pixel picture
    // shown 300 high gets 14 * 600 / 300 = 28; shown 1200 high it would get 7 and is raised to 11.
    const int em =
        std::clamp(kScreenEm * picture.height() / shownHeight,
                   std::min(kSmallestEm, picture.height() / 6), std::max(1, picture.height() / 6));
    if (em != fontSize_ || text_ != patchText_ || patch_.empty()) {
        // The rows of the figure before, and of the new one.
        if (changes) changes->mark(picture.height() - patch_.height(), picture.height());
        drawPatch(em);
        if (changes) changes->mark(picture.height() - patch_.height(), picture.height());
    }
    // The figures go onto this copy, so the caller's picture stays as it is. The returned
    // reference is to this member, which the next call overwrites.
    picture_ = picture;
    // In the bottom left corner, against the edges.
    const int w = std::min(patch_.width(), picture_.width());
    const int h = std::min(patch_.height(), picture_.height());
    const int top = picture_.height() - h;
    for (int y = 0; y < h; ++y) {
        const auto from = patch_.row32(y).first(static_cast<std::size_t>(w));
        std::copy(from.begin(), from.end(), picture_.row32(top + y).begin());
    }
    return picture_;
}

}  // namespace gfx
