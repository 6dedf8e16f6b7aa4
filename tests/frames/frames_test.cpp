// velloran-frames run as a user runs it: its argument checks, the pictures it writes, their
// seeds and sizes, and what an install puts where.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frames_run.h"
#include "gfx/pixels/resources.h"

namespace fs = std::filesystem;
using namespace frames_test;

namespace {

// Png::at packs red into the top byte and blue into the lowest, so this is red 0, green 0, blue
// 200. A Windows COLORREF has the opposite byte order, so values made with RGB() cannot be
// compared with it.
constexpr std::uint32_t kGreetingBlue = 0x0000C8;

class Frames : public InFreshDir<> {
protected:
    // Writes the screen after `passes` passes and reads it back.
    std::optional<Png> shot(int screen, int passes, int seed, const std::string& name = "shot.png")
    {
        const Outcome o =
            frames({"--screen", std::to_string(screen), "--passes", std::to_string(passes),
                    "--seed", std::to_string(seed), "--out", (dir / name).string()});
        EXPECT_EQ(o.status, 0) << o.err;
        return readPng(dir / name);
    }
};

// --- bad arguments ---

struct BadArgs {
    // Becomes the last part of the test's name, so it must be unique in the table and keep to
    // characters GoogleTest accepts there: no spaces, no dashes.
    const char* what;
    std::vector<std::string> args;  // "@" is replaced by a file in the test's folder
};

// Frames already derives from ::testing::Test, so only the parameter interface is added;
// ::testing::TestWithParam would bring in a second Test base.
class FramesBadArgs : public Frames, public ::testing::WithParamInterface<BadArgs> {};

TEST_P(FramesBadArgs, SaysWhatIsWrongOnOneLineExitsTwoAndWritesNothing)
{
    std::vector<std::string> args = GetParam().args;
    for (std::string& a : args) {
        if (a == "@")
            a = (dir / "out.png").string();
        else if (a == "@dir")
            a = dir.string();
        else if (a == "@gif")
            a = (dir / "out.gif").string();
        else if (a == "@jpg")
            a = (dir / "out.jpg").string();
        else if (a == "@noext")
            a = (dir / "out").string();
    }
    const Outcome o = frames(args);
    EXPECT_EQ(o.status, 2) << o.err;
    ASSERT_FALSE(o.err.empty());
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_EQ(o.err.back(), '\n');
    EXPECT_TRUE(fs::is_empty(dir)) << "left behind: " << fs::directory_iterator(dir)->path();
}

INSTANTIATE_TEST_SUITE_P(
    Table, FramesBadArgs,
    ::testing::Values(
        BadArgs{"UnknownOption", {"--frames", "3", "--out", "@"}},
        BadArgs{"StrayWord", {"--out", "@", "extra"}},
        BadArgs{"ScreenAboveSeven", {"--screen", "8", "--out", "@"}},
        BadArgs{"ScreenNegative", {"--screen", "-1", "--out", "@"}},
        BadArgs{"ScreenNotANumber", {"--screen", "two", "--out", "@"}},
        BadArgs{"PassesNegative", {"--passes", "-5", "--out", "@"}},
        BadArgs{"PassesTrailingJunk", {"--passes", "12x", "--out", "@"}},
        BadArgs{"PassesEmpty", {"--passes=", "--out", "@"}},
        BadArgs{"SeedNotANumber", {"--seed", "abc", "--out", "@"}},
        BadArgs{"SeedNegative", {"--seed", "-3", "--out", "@"}},
        BadArgs{"SizeWithoutHeight", {"--size", "800", "--out", "@"}},
        BadArgs{"SizeZeroWidth", {"--size", "0x600", "--out", "@"}},
        BadArgs{"SizeThreeParts", {"--size", "800x600x2", "--out", "@"}},
        BadArgs{"DesktopWithoutHeight", {"--desktop", "1600", "--out", "@"}},
        BadArgs{"DesktopTooWide", {"--desktop", "8193x900", "--out", "@"}},
        BadArgs{"SizeAndDesktop", {"--size", "640x480", "--desktop", "1600x900", "--out", "@"}},
        BadArgs{"SheetOnADesktop", {"--sheet", "@", "--desktop", "1600x900"}},
        BadArgs{"GifOnADesktop", {"--gif", "@gif", "--screen", "1", "--desktop", "1600x900"}},
        BadArgs{"MissingOut", {"--screen", "1"}}, BadArgs{"OutWithoutValue", {"--out"}},
        BadArgs{"OutIsAFolder", {"--out", "@dir"}},
        BadArgs{"SheetWithScreen", {"--sheet", "@", "--screen", "2"}},
        BadArgs{"SheetAndOut", {"--sheet", "@", "--out", "@"}},
        BadArgs{"GreetingWithScreen", {"--greeting", "--screen", "2", "--out", "@"}},
        BadArgs{"GreetingOnTheSheet", {"--greeting", "--sheet", "@"}},
        BadArgs{"GreetingTakesNoValue", {"--greeting=1", "--out", "@"}},
        BadArgs{"SheetWithoutFile", {"--sheet"}},
        // Counts: the documented maximum + 1 and the largest 64-bit number (it used to wrap).
        BadArgs{"PassesAboveTheMaximum", {"--passes", "1000000000001", "--out", "@"}},
        BadArgs{"PassesTwoToThe64Less1", {"--passes", "18446744073709551615", "--out", "@"}},
        // One dash or two and beginnings of names, but not one that several names have.
        BadArgs{"AmbiguousBeginning", {"--se", "1", "--out", "@"}},
        BadArgs{"OneDashUnknown", {"-frames", "3", "-out", "@"}},
        BadArgs{"OneDashBadValue", {"-screen", "8", "-o", "@"}},
        // The name says what is written.
        BadArgs{"OutNotPng", {"--out", "@jpg"}},
        BadArgs{"OutWithoutExtension", {"--out", "@noext"}},
        BadArgs{"GifNotGif", {"--gif", "@", "--screen", "1"}},
        BadArgs{"SheetNotPng", {"--sheet", "@gif"}},
        // Paced pictures.
        BadArgs{"PacedWithoutSeconds", {"--paced", "--out", "@"}},
        BadArgs{"PassesAndSeconds", {"--passes", "3", "--seconds", "1", "--out", "@"}},
        BadArgs{"SecondsNegative", {"--seconds", "-1", "--out", "@"}},
        BadArgs{"SecondsAboveADay", {"--seconds", "86401", "--out", "@"}},
        BadArgs{"SecondsNotANumber", {"--seconds", "nan", "--out", "@"}},
        BadArgs{"SpeedBelowATenth", {"--speed", "0.09", "--seconds", "1", "--out", "@"}},
        BadArgs{"SpeedAboveAHundred", {"--speed", "101", "--seconds", "1", "--out", "@"}},
        BadArgs{"PacedTakesNoValue", {"--paced=1", "--seconds", "1", "--out", "@"}},
        // The animation.
        BadArgs{"GifWithoutFile", {"--gif"}}, BadArgs{"GifAndOut", {"--gif", "@gif", "--out", "@"}},
        BadArgs{"GifScreenAndSheet", {"--gif", "@gif", "--screen", "1", "--sheet"}},
        BadArgs{"GifSheetWithAFile", {"--gif", "@gif", "--sheet", "@"}},
        BadArgs{"GifWithPasses", {"--gif", "@gif", "--passes", "3"}},
        BadArgs{"GifWithSize", {"--gif", "@gif", "--size", "640x480"}},
        BadArgs{"FpsZero", {"--gif", "@gif", "--fps", "0"}},
        BadArgs{"FpsAboveFifty", {"--gif", "@gif", "--fps", "51"}},
        BadArgs{"ScaleZero", {"--gif", "@gif", "--scale", "0"}},
        BadArgs{"ScaleAboveOne", {"--gif", "@gif", "--scale", "1.5"}},
        // An animation of less than one frame's time.
        BadArgs{"GifSecondsZero", {"--gif", "@gif", "--screen", "1", "--seconds", "0"}},
        BadArgs{"GifSecondsBelowAFrame",
                {"--gif", "@gif", "--sheet", "--fps", "3", "--seconds", "0.333"}},
        // Control bytes stay inside the one line.
        BadArgs{"NewlineInAValue", {"--screen", "1\n2", "--out", "@"}},
        BadArgs{"NewlineInAName", {"--scr\neen", "1", "--out", "@"}},
        BadArgs{"FpsWithoutGif", {"--fps", "10", "--out", "@"}},
        BadArgs{"ScaleWithoutGif", {"--scale", "0.5", "--out", "@"}},
        // The frame rate is drawn over one picture.
        BadArgs{"WithFpsOnAGif", {"--gif", "@gif", "--screen", "1", "--with-fps"}},
        BadArgs{"WithFpsOnTheSheet", {"--sheet", "@", "--with-fps"}},
        BadArgs{"WithFpsTakesNoValue", {"--with-fps=1", "--out", "@"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Frames, EchoesControlBytesOfAnArgumentEscaped)
{
    const Outcome o = frames({"--screen", "\x1b[2J\x07", "--out", (dir / "out.png").string()});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err,
              "velloran-frames: --screen wants a screen number from 0 to 7, not '\\e[2J\\a' (see "
              "--help)\n");
}

TEST_F(Frames, EchoesALongArgumentCutShort)
{
    const Outcome o =
        frames({"--screen", std::string(130000, '7'), "--out", (dir / "out.png").string()});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "velloran-frames: --screen wants a screen number from 0 to 7, not '" +
                         std::string(200, '7') + "\xe2\x80\xa6' (see --help)\n");
}

// --- pictures ---

class FramesScreen : public Frames, public ::testing::WithParamInterface<int> {};

TEST_P(FramesScreen, WritesAnRgbPngOfTheScreenSizeAfterTheClear)
{
    const auto png = shot(GetParam(), 2, 1);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 800);
    EXPECT_EQ(png->height, 600);
    // Depth and colour type come from the bytes of the file's header. The decoded pixels could not
    // show them, since libpng converts whatever it reads to the 8-bit RGB that decodePng asks for.
    EXPECT_EQ(png->bitDepth, 8);
    EXPECT_EQ(png->colourType, PNG_COLOR_TYPE_RGB);
    // The first pass painted over the greeting's blue.
    long blue = 0;
    for (int y = 0; y < png->height; ++y)
        for (int x = 0; x < png->width; ++x) blue += png->at(x, y) == kGreetingBlue;
    // Half of the 480,000 pixels is 240,000. The bound is not zero, so a screen may draw in this
    // very blue itself.
    EXPECT_LT(blue, 800L * 600 / 2);
}

// Range leaves out its end, so this runs screens 0 to 7; 8 is the first number the argument table
// expects to be refused.
INSTANTIATE_TEST_SUITE_P(All, FramesScreen, ::testing::Range(0, 8));

// Two columns of 400x300 cells, each with a 24-pixel strip below it for its label, in 6-pixel
// gutters on a dark ground: each strip holds its title at the left in bright ink and its note
// at the right in grey (antialiased: blends of the ink and the ground), and no ink reaches the
// gutters.
TEST_F(Frames, SheetLabelsEachCellInTheStripBelowIt)
{
    const Outcome o = frames({"--sheet", (dir / "sheet.png").string()});
    ASSERT_EQ(o.status, 0) << o.err;
    const auto png = readPng(dir / "sheet.png");
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, 2 * 400 + 3 * 6);
    ASSERT_EQ(png->height, 4 * (300 + 24) + 5 * 6);
    constexpr std::uint32_t kGround = 0x202020;
    const auto grey = [](std::uint32_t c) {
        return std::max({c >> 16, (c >> 8) & 0xFF, c & 0xFF});
    };
    struct Ink {
        int bright = 0;  // brighter than the note's grey (0x9A): only the title's ink
        int any = 0;     // not the ground
    };
    const auto inkIn = [&](int left, int top, int right, int bottom) {
        Ink ink;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                ink.bright += grey(png->at(x, y)) > 0x9A;
                ink.any += png->at(x, y) != kGround;
            }
        return ink;
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        const int x = 6 + (i % 2) * 406;
        const int y = 6 + (i / 2) * 330 + 300;
        EXPECT_GT(inkIn(x, y, x + 150, y + 24).bright, 50);  // the title
        const Ink note = inkIn(x + 320, y, x + 400, y + 24);
        EXPECT_EQ(note.bright, 0);
        EXPECT_GT(note.any, 50);
        EXPECT_EQ(inkIn(x - 6, y, x, y + 30).any, 0);  // the gutters beside and below
        EXPECT_EQ(inkIn(x, y + 24, x + 400, y + 30).any, 0);
    }
}

TEST_F(Frames, NoPassesShowsTheGreetingScreen)
{
    // With zero passes nothing of screen 3 is drawn yet. The first and last pixels and their
    // diagonal neighbours show a black rim one pixel wide around the blue.
    const auto png = shot(3, 0, 1);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->at(0, 0), 0x000000u);
    EXPECT_EQ(png->at(1, 1), kGreetingBlue);
    EXPECT_EQ(png->at(798, 598), kGreetingBlue);
    EXPECT_EQ(png->at(799, 599), 0x000000u);
}

struct SeededScreen {
    int screen;
    int passes;
};

// Only screens whose picture depends on the seed belong here, after enough passes for two seeds to
// differ; any other would fail the last check.
class FramesSeed : public Frames, public ::testing::WithParamInterface<SeededScreen> {};

TEST_P(FramesSeed, SameSeedSameFileOtherSeedOtherPicture)
{
    const auto [screen, passes] = GetParam();
    // Three names, so that the files lie side by side for the comparison.
    const auto a = shot(screen, passes, 1, "a.png");
    const auto b = shot(screen, passes, 1, "b.png");
    const auto c = shot(screen, passes, 2, "c.png");
    ASSERT_TRUE(a && b && c);
    // Whole files are compared, which is stricter than pixels: nothing that changes from run to
    // run, such as a time of writing, may get into the PNG. The other seed is judged by pixels,
    // since there the picture itself must differ.
    EXPECT_EQ(slurp(dir / "a.png"), slurp(dir / "b.png"));
    EXPECT_NE(a->rgb, c->rgb);
}

INSTANTIATE_TEST_SUITE_P(Random, FramesSeed,
                         ::testing::Values(SeededScreen{4, 60}, SeededScreen{5, 20},
                                           SeededScreen{7, 1}),
                         [](const auto& info) {
                             return "Screen" + std::to_string(info.param.screen);
                         });

// Pixels of the picture in one colour.
long count(const Png& png, std::uint32_t colour)
{
    // Only exact matches count. Blended pixels, as at the edge of smoothed text, are left out, so
    // callers check against a lower bound and not a computed area.
    long n = 0;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) n += png.at(x, y) == colour;
    return n;
}

constexpr std::uint32_t kBoxFace = 0xD4D0C8;
constexpr std::uint32_t kTitleBarDark = 0x0A246A;

TEST_F(Frames, OtherSizeWritesTheErrorBoxOverTheBlueScreenAndPrintsTheBox)
{
    const fs::path out = dir / "wrong.png";
    const Outcome o = frames({"--size", "1024x768", "--out", out.string()});
    EXPECT_EQ(o.status, 0) << o.err;
    // The box's text without the blanks that pad it in the box.
    EXPECT_EQ(o.err, "Wrong Resolution: Please choose 800 * 600 pixels!\n");
    const auto png = readPng(out);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 1024);
    EXPECT_EQ(png->height, 768);
    EXPECT_EQ(png->at(0, 0), 0x000000u);
    EXPECT_EQ(png->at(1, 1), kGreetingBlue);
    EXPECT_EQ(png->at(1022, 766), kGreetingBlue);
    // The box in the middle, with its title bar and the error icon's red.
    EXPECT_EQ(png->at(512, 384 + 30), kBoxFace);
    EXPECT_GT(count(*png, kBoxFace), 5000);
    EXPECT_GT(count(*png, kTitleBarDark), 20);
    EXPECT_GT(count(*png, 0xE03434), 100);
}

TEST_F(Frames, GreetingWritesTheGreetingBoxOverTheBlueScreen)
{
    const fs::path out = dir / "greeting.png";
    const Outcome o = frames({"--greeting", "--out", out.string()});
    EXPECT_EQ(o.status, 0) << o.err;
    const auto png = readPng(out);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 800);
    EXPECT_EQ(png->height, 600);
    EXPECT_EQ(png->at(1, 1), kGreetingBlue);
    EXPECT_EQ(png->at(798, 598), kGreetingBlue);
    EXPECT_GT(count(*png, kBoxFace), 20000);
    EXPECT_GT(count(*png, kTitleBarDark), 20);
    EXPECT_GT(count(*png, 0x3C7CDC), 100);  // the information icon
    // This is the red that the wrong-resolution test looks for in its error icon; none of it here
    // tells the two boxes apart.
    EXPECT_EQ(count(*png, 0xE03434), 0);
}

// The picture as velloran --fit shows it on a desktop: at twice the size every pixel a 2x2
// block, on a wider desktop black bars beside the 4:3 picture.
TEST_F(Frames, DesktopShowsThePictureFittedAsTheFitShowDoes)
{
    const auto plain = shot(7, 1, 3, "plain.png");
    ASSERT_TRUE(plain);
    // The desktop's size goes into the file name, so the two calls do not overwrite each other.
    // The seed is the one the plain picture was made with; screen 7 depends on it, so both must
    // change together.
    const auto fitted = [&](const std::string& desktop, const std::vector<std::string>& what) {
        std::vector<std::string> args = what;
        const fs::path out = dir / ("fitted-" + desktop + ".png");
        args.insert(args.end(), {"--seed", "3", "--desktop", desktop, "--out", out.string()});
        const Outcome o = frames(args);
        EXPECT_EQ(o.status, 0) << o.err;
        return readPng(out);
    };
    const auto twice = fitted("1600x1200", {"--screen", "7", "--passes", "1"});
    ASSERT_TRUE(twice);
    ASSERT_EQ(twice->width, 1600);
    ASSERT_EQ(twice->height, 1200);
    int wrong = 0;
    // Integer division takes each 2x2 block back to its source pixel, for example (1599, 1199) to
    // (799, 599). The match must be exact, so smoothing while enlarging would fail. Mismatches are
    // counted and checked once instead of asserting 1,920,000 times.
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x) wrong += twice->at(x, y) != plain->at(x / 2, y / 2);
    EXPECT_EQ(wrong, 0);

    // 1920x1080: the picture 1440x1080 in the middle.
    const auto wide = fitted("1920x1080", {"--greeting"});
    ASSERT_TRUE(wide);
    ASSERT_EQ(wide->width, 1920);
    ASSERT_EQ(wide->height, 1080);
    long bars = 0;
    // The bars are (1920 - 1440) / 2 = 240 columns wide. The columns tried are the first and last
    // of each: 0 and 239 on the left, 1680 and 1919 on the right.
    for (int y = 0; y < 1080; ++y)
        for (const int x : {0, 239, 1680, 1919}) bars += wide->at(x, y) != 0;
    EXPECT_EQ(bars, 0);
    EXPECT_EQ(wide->at(240, 540), 0x000000u);  // the screen's rim
    // The scale is 1080 / 600 = 1.8, so three pixels in from the picture's corner is 3 / 1.8 =
    // 1.67 source pixels, past the rim of one.
    EXPECT_EQ(wide->at(243, 3), kGreetingBlue);
    // Area grows by 1.8 * 1.8 = 3.24, so the 20,000 of the plain greeting would become about
    // 64,800. Twice leaves room for pixels blended at the edges.
    EXPECT_GT(count(*wide, kBoxFace), 20000 * 2);
}

// --with-fps: the figure over the corner of the same picture, measured by the show's clock.
TEST_F(Frames, WithFpsDrawsTheFigureInTheBottomLeftCornerOfTheSamePicture)
{
    const auto run = [&](const std::string& name, std::vector<std::string> args) {
        args.insert(args.end(), {"--screen", "2", "--seed", "3", "--out", (dir / name).string()});
        const Outcome o = frames(args);
        EXPECT_EQ(o.status, 0) << o.err;
        return readPng(dir / name);
    };
    const auto plain = run("plain.png", {"--passes", "3000"});
    const auto figured = run("figured.png", {"--passes", "3000", "--with-fps"});
    ASSERT_TRUE(plain && figured);
    ASSERT_EQ(figured->width, 800);
    ASSERT_EQ(figured->height, 600);
    // The corner: two lines of small text on a box of their own; the rest as it was.
    const auto inCorner = [](int x, int y) { return x < 160 && y >= 560; };
    long outside = 0;
    long inside = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            (inCorner(x, y) ? inside : outside) += plain->at(x, y) != figured->at(x, y);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 100);
    EXPECT_GT(count(*figured, 0xFFFFFF), 50);  // the white text

    // Paced, screen 2 runs 12,750 passes a second, not the 1,000 a second of a pass a millisecond:
    // another figure.
    const auto paced = run("paced.png", {"--seconds", "3", "--with-fps"});
    ASSERT_TRUE(paced);
    long differ = 0;
    for (int y = 560; y < 600; ++y)
        for (int x = 0; x < 160; ++x) differ += paced->at(x, y) != figured->at(x, y);
    EXPECT_GT(differ, 20);
}

// --- install ---

TEST_F(Frames, InstallPutsBinariesDesktopEntryManualPagesAndIconsFromResource102)
{
    const Outcome o =
        runProgram(VELLORAN_CMAKE, {"--install", VELLORAN_BUILD_DIR, "--prefix", dir.string()});
    ASSERT_EQ(o.status, 0) << o.err;
    for (const char* bin : {"bin/velloran", "bin/velloran-frames"}) {
        EXPECT_TRUE(fs::is_regular_file(dir / bin)) << bin;
        EXPECT_EQ(::access((dir / bin).c_str(), X_OK), 0) << bin;
    }
    std::istringstream entry(slurp(dir / "share/applications/velloran.desktop"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(entry, line);) lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "[Desktop Entry]");
    const auto has = [&](const std::string& l) {
        return std::find(lines.begin(), lines.end(), l) != lines.end();
    };
    EXPECT_TRUE(has("Type=Application"));
    // The launcher fits the show to the desktop and paces it; the bare command is the original.
    EXPECT_TRUE(has("Exec=velloran --fit --paced"));
    EXPECT_TRUE(has("Icon=velloran"));
    const auto categories = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("Categories=", 0) == 0;
    });
    ASSERT_NE(categories, lines.end());
    EXPECT_TRUE(categories->find("Screensaver;") != std::string::npos ||
                categories->find("Amusement;") != std::string::npos)
        << *categories;

    // The manual pages, with the options.
    for (const char* page : {"share/man/man6/velloran.6", "share/man/man1/velloran-frames.1"}) {
        const std::string text = slurp(dir / page);
        EXPECT_NE(text.find(".TH VELLORAN"), std::string::npos) << page;
        EXPECT_NE(text.find("\\fB\\-\\-speed\\fR"), std::string::npos) << page;
    }
    EXPECT_NE(slurp(dir / "share/man/man6/velloran.6").find("\\fB\\-\\-fit\\fR"),
              std::string::npos);

    const gfx::ResourceEntry* icon = gfx::findResource(102, gfx::ResourceType::Icon);
    ASSERT_NE(icon, nullptr);
    for (const int size : {16, 32}) {
        const std::string s = std::to_string(size);
        const auto png =
            readPng(dir / ("share/icons/hicolor/" + s + "x" + s + "/apps/velloran.png"));
        ASSERT_TRUE(png) << size;
        const auto want = gfx::decodeIcon({icon->data, icon->size}, size);
        ASSERT_TRUE(want);
        ASSERT_EQ(png->width, size);
        ASSERT_EQ(png->height, size);
        int wrong = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) wrong += png->at(x, y) != want->at(x, y);
        EXPECT_EQ(wrong, 0) << size;
    }
}

}  // namespace
