// The platform's font: UTF-8, measuring with kerning, fitting, and antialiased drawing that keeps
// to its clip.
#include "gfx/pixels/font.h"

#include <gtest/gtest.h>

#include <string>

namespace gfx {
namespace {

// Font::load returns null on failure, so the tests assert the pointer before using it. The caller
// owns the result.
std::unique_ptr<Font> uiFont() { return Font::load(embeddedUiFont(), 13.0f); }

TEST(Utf8Reader, CodePointsAndBrokenSequences)
{
    struct Case {
        const char* what;
        std::string text;
        std::u32string expected;
    };
    // A broken sequence gives one U+FFFD, not one per byte, and reading resumes after it: a stray
    // 0x80 before "a" gives U+FFFD, then "a". The overlong C0 80 would decode to 0, ED A0 80 to
    // the surrogate D800, and F4 90 80 80 to 0x110000, one past the last code point. The literals
    // are split before "a" because a hex escape would swallow that letter as another digit.
    const Case cases[] = {
        {"ascii", "Ab ", U"Ab "},
        {"two bytes", "\xC3\xA9", U"\u00E9"},
        {"three bytes", "\xE2\x82\xAC!", U"\u20AC!"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"stray continuation",
         "\x80"
         "a",
         U"\uFFFD"
         "a"},
        {"cut short", "\xE2\x82", U"\uFFFD"},
        {"overlong", "\xC0\x80", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"past Unicode", "\xF4\x90\x80\x80", U"\uFFFD"},
    };
    for (const Case& c : cases) {
        std::u32string got;
        for (Utf8Reader r(c.text); !r.done();) got.push_back(r.next());
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(Font, RejectsWhatIsNoFont)
{
    const unsigned char junk[64] = {1, 2, 3};
    EXPECT_EQ(Font::load(junk, 13.0f), nullptr);
    EXPECT_EQ(Font::load({}, 13.0f), nullptr);
    EXPECT_EQ(Font::load(embeddedUiFont(), 0.0f), nullptr);
    EXPECT_NE(uiFont(), nullptr);
}

TEST(Font, KernedPairsSitCloserThanTheirLetters)
{
    const auto font = uiFont();
    ASSERT_NE(font, nullptr);
    for (const char* pair : {"AV", "To", "Te", "LT", "Ya"}) {
        const std::string s(pair);
        EXPECT_LT(font->width(s), font->width(s.substr(0, 1)) + font->width(s.substr(1))) << pair;
    }
    // Blanks keep their room, a tab is a blank and control characters take none.
    EXPECT_GT(font->width("a  "), font->width("a"));
    EXPECT_EQ(font->width("a\tb"), font->width("a b"));
    // Split for the same reason: "b" is a hex digit and would join the escape.
    EXPECT_EQ(font->width("a\x01"
                          "b"),
              font->width("ab"));
    EXPECT_EQ(font->width(""), 0);
}

TEST(Font, FitTakesTheLongestHeadThatFits)
{
    const auto font = uiFont();
    ASSERT_NE(font, nullptr);
    const std::string text = "Wavy text, \xC3\xA9t\xC3\xA9 too";
    // The widths run from -1, where nothing fits, to one more than the whole text needs, so both
    // ends of the range are met.
    for (int w = -1; w <= font->width(text) + 1; ++w) {
        const std::size_t n = font->fit(text, w);
        ASSERT_LE(n, text.size());
        EXPECT_LE(font->width(std::string_view(text).substr(0, n)), std::max(w, 0)) << w;
        if (n == text.size()) continue;
        // One more character would not fit, and the cut is never inside a character.
        Utf8Reader r(std::string_view(text).substr(n));
        r.next();
        // After next(), position() is the byte length of the character that was left out. For an é
        // that is 2, so the longer head is n + 2 bytes and must exceed w.
        EXPECT_GT(font->width(std::string_view(text).substr(0, n + r.position())), w) << w;
        // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 exactly
        // when the cut falls inside a character.
        EXPECT_NE(static_cast<unsigned char>(text[n]) & 0xC0u, 0x80u) << w;
    }
}

TEST(Font, DrawsAntialiasedInkInsideItsClipOnly)
{
    const auto font = uiFont();
    ASSERT_NE(font, nullptr);
    constexpr Pixel kBack = 0x204060;
    constexpr Pixel kInk = 0xF0E0D0;
    Surface s(60, 24, PixelFormat::Xrgb32);
    s.fill(kBack);
    const Rect clip{5, 3, 30, 20};
    // The text starts at x 2, three pixels left of the clip, so its first columns must be cut.
    font->draw(s, clip, 2, 15, "Wolf wolf wolf", kInk);
    int ink = 0;
    int between = 0;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            const Pixel p = s.at(x, y);
            const bool in = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
            if (!in) {
                ASSERT_EQ(p, kBack) << "outside the clip at (" << x << ", " << y << ")";
                continue;
            }
            if (p == kInk) ++ink;
            // Every channel of a partly covered pixel lies between the background's and the ink's.
            else if (p != kBack) {
                ++between;
                // The shifts 0, 8 and 16 pick blue, green and red. Blue, for instance, must stay
                // between 0x60 and 0xD0.
                for (int shift = 0; shift <= 16; shift += 8) {
                    const Pixel c = (p >> shift) & 0xFF;
                    const Pixel lo = std::min((kBack >> shift) & 0xFF, (kInk >> shift) & 0xFF);
                    const Pixel hi = std::max((kBack >> shift) & 0xFF, (kInk >> shift) & 0xFF);
                    EXPECT_TRUE(c >= lo && c <= hi) << "(" << x << ", " << y << ")";
                }
            }
        }
    }
    EXPECT_GT(ink, 10);
    EXPECT_GT(between, 10);  // antialiased edges
    // A clip outside the surface draws nothing and reads nothing out of it.
    Surface before = s;
    // The surface already holds ink here, so a stray write of either colour could show in the byte
    // comparison.
    font->draw(s, {-50, -50, -1, -1}, -40, -30, "x", kInk);
    font->draw(s, {0, 0, 60, 24}, 10000, 10000, "x", kInk);
    EXPECT_EQ(std::equal(s.bytes().begin(), s.bytes().end(), before.bytes().begin()), true);
}

}  // namespace
}  // namespace gfx
