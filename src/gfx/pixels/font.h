// Text in a TrueType font through stb_truetype: measured with the font's kerning, drawn
// antialiased onto a Surface. Glyph pixels are rendered once per glyph and quarter-pixel
// position, then reused.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "gfx/pixels/surface.h"

namespace gfx {

// The font the platform draws its own text in (DejaVu Sans), embedded at build time.
std::span<const unsigned char> embeddedUiFont();

class Font {
public:
    // Null when the bytes are not a font that stb_truetype reads. The bytes must outlive the
    // font. pixelsPerEm is the size of the em square in pixels.
    static std::unique_ptr<Font> load(std::span<const unsigned char> file, float pixelsPerEm);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Pixels from the baseline up to the top of the tallest glyph, and from one baseline to the
    // next.
    [[nodiscard]] int ascent() const { return ascent_; }
    [[nodiscard]] int lineHeight() const { return lineHeight_; }

    // Advance of a UTF-8 run with kerning between its letters, rounded up to whole pixels.
    [[nodiscard]] int width(std::string_view utf8) const;
    // Bytes of the longest head of the run whose width is at most maxWidth (whole characters).
    [[nodiscard]] std::size_t fit(std::string_view utf8, int maxWidth) const;

    // Draws the run with its pen starting at x on the baseline, blending `ink` over what is
    // there by each pixel's coverage. Nothing outside `clip` (nor outside the surface) changes.
    void draw(Surface& target, const Rect& clip, int x, int baseline, std::string_view utf8,
              Pixel ink) const;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    int ascent_ = 0;
    int lineHeight_ = 0;
};

// Splits UTF-8 into code points; a byte that starts no valid sequence is U+FFFD.
class Utf8Reader {
public:
    explicit Utf8Reader(std::string_view text) : text_(text) {}
    [[nodiscard]] bool done() const { return pos_ >= text_.size(); }
    [[nodiscard]] std::size_t position() const { return pos_; }
    char32_t next();

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace gfx
