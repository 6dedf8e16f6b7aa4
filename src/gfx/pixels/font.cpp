/*
 * Measures and draws UTF-8 text by decoding it to code points, mapping those to glyphs and moving
 * a fractional pen along. Measuring, fitting and drawing step the pen alike, kerning against the
 * glyph before and then advancing, so they have to change together. Drawing fills a cache of glyph
 * bitmaps although it is const, so draws with one font must not run at the same time on several
 * threads.
 */
#include "gfx/pixels/font.h"

#include <cmath>
#include <unordered_map>
#include <vector>

// Every stb_truetype function static to this file: nothing else links against them.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "gfx/pixels/channels.h"

namespace gfx {

// Call only while done() is false, since the lead byte is read unchecked. Each call consumes at
// least one byte, so loops over a text end. The bytes E2 82 AC give 2, then 0x82, then 0x20AC.
char32_t Utf8Reader::next()
{
    constexpr char32_t kBad = 0xFFFD;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
    const unsigned lead = byte(pos_++);
    if (lead < 0x80) return lead;
    int more = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        cp = lead & 0x07;
    } else {
        return kBad;
    }
    for (int i = 0; i < more; ++i) {
        // The byte that breaks a sequence is not consumed; the next call reads it as a lead.
        if (pos_ >= text_.size() || (byte(pos_) & 0xC0) != 0x80) return kBad;
        cp = (cp << 6) | (byte(pos_++) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode's range are no characters.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kBad;
    return cp;
}

namespace {

// Quarter-pixel pen positions: finer shows no difference at text sizes, coarser shows uneven
// letter spacing.
constexpr int kSubpixels = 4;

struct Glyph {
    int left = 0;  // of the bitmap, from the pen
    int top = 0;   // of the bitmap, from the baseline (negative: above it)
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;  // width x height, 0 to 255
};

// Ink over what is there by coverage a (0 to 255), rounded to the nearest.
Pixel blend(Pixel under, Pixel ink, unsigned a)
{
    // Signed, because i - d below is negative where the ink is darker.
    const int cover = static_cast<int>(a);
    return eachChannel(under, ink, [cover](int d, int i) {
        // Division truncates towards zero, so the half added takes the sign of the difference.
        // From 200 to 100 at cover 128: (-12800 - 127) / 255 = -50, giving 150, the same as on the
        // way up from 100 to 200.
        return d + ((i - d) * cover + (i >= d ? 127 : -127)) / 255;
    });
}

}  // namespace

struct Font::Impl {
    stbtt_fontinfo info{};
    float scale = 0;
    // Entries are never removed, so this grows to at most four bitmaps per glyph used.
    mutable std::unordered_map<std::uint32_t, Glyph> glyphs;

    // Control characters take no room; a tab stands for a blank.
    [[nodiscard]] int glyphOf(char32_t cp) const
    {
        if (cp == '\t') cp = ' ';
        if (cp < 0x20 || cp == 0x7F) return -1;
        // A character the font lacks gives glyph 0, its missing-glyph shape, which is measured and
        // drawn like the others.
        return stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    }

    [[nodiscard]] float advance(int glyph) const
    {
        int adv = 0;
        int lsb = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &adv, &lsb);
        return static_cast<float>(adv) * scale;
    }

    [[nodiscard]] float kern(int before, int glyph) const
    {
        return before < 0
                   ? 0.0f
                   : static_cast<float>(stbtt_GetGlyphKernAdvance(&info, before, glyph)) * scale;
    }

    const Glyph& rendered(int glyph, int subpixel) const
    {
        const auto key =
            static_cast<std::uint32_t>(glyph) * kSubpixels + static_cast<std::uint32_t>(subpixel);
        if (const auto it = glyphs.find(key); it != glyphs.end()) return it->second;
        const float shift = static_cast<float>(subpixel) / kSubpixels;
        Glyph g;
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
        if (x1 > x0 && y1 > y0) {
            g.left = x0;
            g.top = y0;
            g.width = x1 - x0;
            g.height = y1 - y0;
            g.coverage.resize(static_cast<std::size_t>(g.width) *
                              static_cast<std::size_t>(g.height));
            stbtt_MakeGlyphBitmapSubpixel(&info, g.coverage.data(), g.width, g.height, g.width,
                                          scale, scale, shift, 0, glyph);
        }
        // Glyphs without ink are kept too, with zero sizes. The reference outlives later
        // insertions, as an unordered_map does not move its elements.
        return glyphs.emplace(key, std::move(g)).first->second;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl))
{
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    const float s = impl_->scale;
    ascent_ = static_cast<int>(std::ceil(static_cast<float>(ascent) * s));
    // descent is negative below the baseline, so subtracting it adds: 1900, -480 and gap 0 at
    // scale 0.01 make 23.8, rounded to 24.
    lineHeight_ = static_cast<int>(std::lround(static_cast<float>(ascent - descent + gap) * s));
}

Font::~Font() = default;

std::unique_ptr<Font> Font::load(std::span<const unsigned char> file, float pixelsPerEm)
{
    // stb_truetype is not told the length, so a file shorter than the 12-byte header is refused
    // before it is read. The negated test also refuses a NaN size.
    if (file.size() < 12 || !(pixelsPerEm > 0)) return nullptr;
    auto impl = std::make_unique<Impl>();
    const int offset = stbtt_GetFontOffsetForIndex(file.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, file.data(), offset)) return nullptr;
    impl->scale = stbtt_ScaleForMappingEmToPixels(&impl->info, pixelsPerEm);
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

int Font::width(std::string_view utf8) const
{
    float pen = 0;
    int before = -1;
    for (Utf8Reader r(utf8); !r.done();) {
        const int glyph = impl_->glyphOf(r.next());
        if (glyph < 0) continue;
        pen += impl_->kern(before, glyph) + impl_->advance(glyph);
        before = glyph;
    }
    // The small allowance keeps float error from adding a pixel: 12.0004 gives 12, not 13.
    return static_cast<int>(std::ceil(pen - 1e-3f));
}

std::size_t Font::fit(std::string_view utf8, int maxWidth) const
{
    float pen = 0;
    int before = -1;
    std::size_t fits = 0;
    for (Utf8Reader r(utf8); !r.done();) {
        const int glyph = impl_->glyphOf(r.next());
        if (glyph >= 0) {
            pen += impl_->kern(before, glyph) + impl_->advance(glyph);
            before = glyph;
            // Rounded as in width, so the two agree. With advances of 7 and maxWidth 20 the pen
            // reaches 7, 14, 21, and the position after the second character is returned.
            if (std::ceil(pen - 1e-3f) > static_cast<float>(maxWidth)) break;
        }
        fits = r.position();
    }
    return fits;
}

void Font::draw(Surface& target, const Rect& clip, int x, int baseline, std::string_view utf8,
                Pixel ink) const
{
    const Rect area = clip.intersect(target.bounds());
    if (area.empty()) return;
    float pen = static_cast<float>(x);
    int before = -1;
    for (Utf8Reader r(utf8); !r.done();) {
        const int glyph = impl_->glyphOf(r.next());
        if (glyph < 0) continue;
        pen += impl_->kern(before, glyph);
        before = glyph;
        const float whole = std::floor(pen);
        // floor keeps the fraction positive left of 0 too: a pen at -0.25 gives whole -1 and
        // subpixel 3, and one at 10.6 gives 10 and 2. The remainder holds the result to 0 to 3, as
        // the key in rendered needs.
        const int subpixel = static_cast<int>((pen - whole) * kSubpixels) % kSubpixels;
        const Glyph& g = impl_->rendered(glyph, subpixel);
        pen += impl_->advance(glyph);

        const int gx = static_cast<int>(whole) + g.left;
        const int gy = baseline + g.top;
        const Rect box = Rect{gx, gy, gx + g.width, gy + g.height}.intersect(area);
        for (int y = box.top; y < box.bottom; ++y) {
            // Counted from the glyph's own top, not the clipped box's: with gy = -2, surface row 0
            // reads coverage row 2.
            const std::uint8_t* cover = g.coverage.data() + static_cast<std::size_t>(y - gy) *
                                                                static_cast<std::size_t>(g.width);
            const auto row = target.row32(y);
            for (int px = box.left; px < box.right; ++px) {
                const unsigned a = cover[px - gx];
                Pixel& p = row[static_cast<std::size_t>(px)];
                if (a == 255)
                    p = ink;
                else if (a != 0)
                    p = blend(p, ink, a);
            }
        }
    }
}

}  // namespace gfx
