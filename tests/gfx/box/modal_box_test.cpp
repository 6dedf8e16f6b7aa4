// The message box the platform draws: its layout and wrapping, its pixels over a small screen,
// and its keys and clicks.
#include "gfx/box/modal_box.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "gfx/framework/types.h"

namespace gfx {
namespace {

std::unique_ptr<Font> uiFont() { return Font::load(embeddedUiFont(), 13.0f); }

bool contains(const Rect& outer, const Rect& inner)
{
    return inner.empty() || (inner.left >= outer.left && inner.top >= outer.top &&
                             inner.right <= outer.right && inner.bottom <= outer.bottom);
}

// A background that differs at neighbouring pixels, so any pixel written over it shows.
Surface checker(Size size)
{
    Surface s(size.width, size.height, PixelFormat::Xrgb32);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) s.set(x, y, ((x + y) & 1) ? 0x00C8 : 0x3040C8);
    return s;
}

// Pixels of `region` (in s) for which `test` holds.
template <typename Test>
int countIn(const Surface& s, const Rect& region, Test test)
{
    int n = 0;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x) n += test(s.at(x, y), x, y) ? 1 : 0;
    return n;
}

// Every channel at most (dark) or at least (light) the given level.
bool dark(Pixel p, unsigned level = 0x60)
{
    return ((p >> 16) & 0xFF) <= level && ((p >> 8) & 0xFF) <= level && (p & 0xFF) <= level;
}
bool light(Pixel p)
{
    return ((p >> 16) & 0xFF) >= 0xE0 && ((p >> 8) & 0xFF) >= 0xE0 && (p & 0xFF) >= 0xE0;
}

// Every pixel of a outside `skip` equals b's; on a mismatch says how many differ and the first.
testing::AssertionResult sameOutside(const Surface& a, const Surface& b, const Rect& skip)
{
    int count = 0;
    std::ostringstream first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (x >= skip.left && x < skip.right && y >= skip.top && y < skip.bottom) continue;
            if (a.at(x, y) == b.at(x, y)) continue;
            if (count++ == 0) first << "(" << x << ", " << y << ")";
        }
    if (count == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << count << " pixels differ, the first at " << first.str();
}

TEST(BoxWrap, LineFeedsAndBlanksAreKept)
{
    const auto font = uiFont();
    ASSERT_NE(font, nullptr);
    const std::vector<std::string> expected{"a  b", "", "  c   ", ""};
    EXPECT_EQ(wrapText(*font, "a  b\n\n  c   \n", 1000), expected);
    EXPECT_EQ(wrapText(*font, "one\r\ntwo", 1000), (std::vector<std::string>{"one", "two"}));
}

TEST(BoxWrap, LongLinesBreakAtBlanksAndWordsWiderThanALineInside)
{
    const auto font = uiFont();
    ASSERT_NE(font, nullptr);
    const std::string words = "the quick brown fox jumps over the lazy dog again and again";
    const int max = font->width("the quick brown");
    const auto lines = wrapText(*font, words, max);
    ASSERT_GT(lines.size(), 3u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(font->width(line), max) << line;
        EXPECT_FALSE(line.empty() || line.front() == ' ' || line.back() == ' ')
            << "'" << line << "'";
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, words);
    EXPECT_EQ(lines[0], "the quick brown");  // as much as fits

    const auto broken = wrapText(*font, "ab Supercalifragilistic", font->width("Super"));
    ASSERT_GE(broken.size(), 3u);
    EXPECT_EQ(broken[0], "ab");
    EXPECT_EQ(broken[1], "Super");
    // Even a line too narrow for one letter moves on, a letter at a time.
    EXPECT_EQ(wrapText(*font, "\xC3\xA9W", 1), (std::vector<std::string>{"\xC3\xA9", "W"}));
}

TEST(BoxLayout, StaysOnTheScreenWhateverTheText)
{
    const auto font = uiFont();
    ASSERT_NE(font, nullptr);
    std::string tall;
    for (int i = 0; i < 200; ++i) tall += "line " + std::to_string(i) + "\n";
    const std::string wide(3000, 'w');
    std::string wordy;
    for (int i = 0; i < 400; ++i) wordy += "word ";
    struct Case {
        const char* what;
        Size screen;
        std::string text;
    };
    const Case cases[] = {
        {"greeting-like", {800, 600}, "short\n\ntext   "},
        {"many lines", {800, 600}, tall},
        {"one long word", {800, 600}, wide},
        {"many words", {320, 200}, wordy},
        {"tiny screen", {40, 30}, "hello"},
        {"one pixel", {1, 1}, "hello"},
        {"no screen", {0, 0}, "hello"},
    };
    for (const Case& c : cases) {
        const BoxLayout b = layoutBox(*font, c.screen, "Caption", c.text, true);
        const Rect local{0, 0, b.frame.width(), b.frame.height()};
        EXPECT_TRUE(contains({0, 0, c.screen.width, c.screen.height}, b.frame)) << c.what;
        EXPECT_TRUE(contains(local, b.text)) << c.what;
        // The lines kept fit in the text's area.
        EXPECT_LE(static_cast<int>(b.lines.size()) * b.lineHeight,
                  std::max(b.text.height(), 0) + b.lineHeight - 1)
            << c.what;
        for (const std::string& line : b.lines)
            EXPECT_LE(font->width(line), c.screen.width) << c.what;
        // Centred.
        EXPECT_LE(std::abs(b.frame.left - (c.screen.width - b.frame.right)), 1) << c.what;
        EXPECT_LE(std::abs(b.frame.top - (c.screen.height - b.frame.bottom)), 1) << c.what;
    }
}

// The picture of a box over a small screen: what is under it shows again untouched, the box has
// its title bar with the caption, the text's lines where they belong and the OK button.
TEST(ModalBox, IsALayerOverTheScreen)
{
    const Size size{260, 170};
    const Surface screen = checker(size);
    const Surface untouched = screen;
    ModalBox box({"First line\n\nThird", "Cap", BoxIcon::Information}, size);
    const BoxLayout& b = box.layout();
    ASSERT_EQ(box.layer().size(), (Size{b.frame.width(), b.frame.height()}));
    ASSERT_TRUE(contains({0, 0, size.width, size.height}, b.frame));
    ASSERT_EQ(b.lines.size(), 3u);

    Surface seen = screen;
    box.drawOver(seen);
    EXPECT_TRUE(sameOutside(seen, untouched, b.frame));  // around the box
    EXPECT_TRUE(sameOutside(screen, untouched, {}));     // the program's pixels
    const Surface& layer = box.layer();
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x)
            ASSERT_EQ(seen.at(b.frame.left + x, b.frame.top + y), layer.at(x, y));

    // The caption: white ink in the title bar's first letters; past its end each column of the
    // bar is one colour.
    const Rect captionBand{b.captionX, b.titleBar.top, b.captionX + 30, b.titleBar.bottom};
    EXPECT_GT(countIn(layer, captionBand, [](Pixel p, int, int) { return light(p); }), 20);
    const Rect pastCaption{b.titleBar.right - 40, b.titleBar.top, b.titleBar.right,
                           b.titleBar.bottom};
    EXPECT_EQ(countIn(layer, pastCaption,
                      [&](Pixel p, int x, int) { return p != layer.at(x, b.titleBar.top); }),
              0);

    // Each line's band holds dark ink, the empty second line nothing but the face.
    const Pixel face = layer.at(b.text.right, b.text.bottom);
    for (int i = 0; i < 3; ++i) {
        const Rect band{b.text.left, b.text.top + i * b.lineHeight, b.text.right,
                        b.text.top + (i + 1) * b.lineHeight};
        if (i == 1)
            EXPECT_EQ(countIn(layer, band, [&](Pixel p, int, int) { return p != face; }), 0);
        else
            EXPECT_GT(countIn(layer, band, [](Pixel p, int, int) { return dark(p); }), 20)
                << "line " << i;
    }
    // The icon is there; the button has its black frame and its label.
    EXPECT_GT(countIn(layer, b.icon, [&](Pixel p, int, int) { return p != face; }), 32 * 32 / 2);
    const Rect& k = b.button;
    for (int x = k.left; x < k.right; ++x) {
        EXPECT_EQ(layer.at(x, k.top), 0u);
        EXPECT_EQ(layer.at(x, k.bottom - 1), 0u);
    }
    EXPECT_GT(countIn(layer, {k.left + 3, k.top + 3, k.right - 3, k.bottom - 3},
                      [](Pixel p, int, int) { return dark(p); }),
              15);
}

TEST(ModalBox, TheButtonShowsItIsHeld)
{
    ModalBox box({"Text", "Cap", BoxIcon::Error}, {300, 200});
    const Surface up = box.layer();
    const Rect ok = box.okButton();
    EXPECT_EQ(box.handle({.kind = InputKind::LButtonDown, .x = ok.left + 5, .y = ok.top + 5}),
              BoxStep::Open);
    EXPECT_TRUE(box.takeChanged());
    EXPECT_FALSE(box.takeChanged());
    EXPECT_FALSE(sameOutside(box.layer(), up, {}));
    EXPECT_EQ(box.handle({.kind = InputKind::LButtonUp, .x = ok.left + 5, .y = ok.top + 5}),
              BoxStep::Ok);
    EXPECT_TRUE(box.takeChanged());
    EXPECT_TRUE(sameOutside(box.layer(), up, {}));
}

// A box that could draw no text would wait for an answer nobody can see it ask for.
TEST(ModalBox, WithoutItsFontSaysSoInsteadOfWaitingUnseen)
{
    const unsigned char junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_THROW(ModalBox({"Text", "Cap", BoxIcon::Error}, {300, 200}, junk), std::runtime_error);
}

TEST(BoxInput, OkKeysAndClicksCloseEverythingElseIsSwallowed)
{
    const Rect ok{100, 50, 175, 73};
    using K = InputKind;
    struct Step {
        InputEvent e;
        BoxStep expected;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const auto key = [](K kind, unsigned vk, bool repeat = false) {
        return InputEvent{.kind = kind, .vk = vk, .repeat = repeat, .alt = kind == K::SysKeyDown};
    };
    const auto mouse = [](K kind, int x, int y) {
        return InputEvent{.kind = kind, .x = x, .y = y};
    };
    const Case cases[] = {
        {"Return", {{key(K::KeyDown, VK_RETURN), BoxStep::Ok}}},
        {"Space", {{key(K::KeyDown, VK_SPACE), BoxStep::Ok}}},
        {"Escape is OK too", {{key(K::KeyDown, VK_ESCAPE), BoxStep::Ok}}},
        {"Return held down", {{key(K::KeyDown, VK_RETURN, true), BoxStep::Ok}}},
        {"a letter", {{key(K::KeyDown, 'A'), BoxStep::Open}}},
        {"Shift", {{key(K::KeyDown, VK_SHIFT), BoxStep::Open}}},
        {"F1", {{key(K::KeyDown, VK_F1), BoxStep::Open}}},
        {"a key let go", {{key(K::KeyUp, VK_RETURN), BoxStep::Open}}},
        {"Alt+F4",
         {{key(K::SysKeyDown, VK_F4), BoxStep::Open}, {key(K::SysKeyUp, VK_F4), BoxStep::Open}}},
        {"Alt+Return", {{key(K::SysKeyDown, VK_RETURN), BoxStep::Open}}},
        {"click on OK",
         {{mouse(K::LButtonDown, 100, 50), BoxStep::Open},
          {mouse(K::LButtonUp, 174, 72), BoxStep::Ok}}},
        {"click beside OK",
         {{mouse(K::LButtonDown, 99, 60), BoxStep::Open},
          {mouse(K::LButtonUp, 99, 60), BoxStep::Open}}},
        {"click below OK",
         {{mouse(K::LButtonDown, 120, 73), BoxStep::Open},
          {mouse(K::LButtonUp, 120, 73), BoxStep::Open}}},
        {"pressed on OK, let go outside",
         {{mouse(K::LButtonDown, 120, 60), BoxStep::Open},
          {mouse(K::LButtonUp, 10, 10), BoxStep::Open}}},
        {"pressed outside, let go on OK",
         {{mouse(K::LButtonDown, 10, 10), BoxStep::Open},
          {mouse(K::LButtonUp, 120, 60), BoxStep::Open}}},
        {"a release alone", {{mouse(K::LButtonUp, 120, 60), BoxStep::Open}}},
        {"the desktop closes the window", {{InputEvent{.kind = K::Close}, BoxStep::Interrupted}}},
        {"the display ends", {{InputEvent{.kind = K::Quit}, BoxStep::Interrupted}}},
    };
    for (const Case& c : cases) {
        bool armed = false;
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(boxInput(c.steps[i].e, ok, armed), c.steps[i].expected)
                << c.what << ", step " << i;
    }
}

}  // namespace
}  // namespace gfx
