// velloran-frames' command line read in-process: the spellings that mean the same as the
// canonical line, and the help made from the same table. (What a refused line prints and the
// status it ends with are in frames_test.cpp, from the real binary.)
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "options.h"

namespace {

// One row of the table: both argument lists go through the parser, and the row passes when the two
// results compare equal, so no expected field values are written out. The text in what becomes
// part of the test's name, so it must be unique in the table and hold only letters, digits or
// underscores.
struct Spelling {
    const char* what;
    std::vector<std::string> args;
    // Written with two dashes and full option names, so that this side never depends on the
    // shortening under test.
    std::vector<std::string> canonical;
};

class FramesSpelling : public ::testing::TestWithParam<Spelling> {};

TEST_P(FramesSpelling, MeansWhatItsCanonicalFormMeans)
{
    const Spelling& c = GetParam();
    std::string why;
    const std::optional<frames::Options> line = frames::parseOptions(c.args, why);
    // Stops the test here on a refusal, because the optional is dereferenced below.
    ASSERT_TRUE(line) << why;
    const std::optional<frames::Options> canonical = frames::parseOptions(c.canonical, why);
    ASSERT_TRUE(canonical) << why;
    EXPECT_TRUE(*line == *canonical);
}

// Each shortened name must fit one option only: -see is as short as --seed can get, since --se
// also fits --seconds, and -sca is needed because -sc would fit --screen too. A new option that
// shares one of these beginnings makes its row fail as ambiguous. In the last row the later bare
// --sheet must also drop the s.png given earlier, or the two sides would differ.
INSTANTIATE_TEST_SUITE_P(
    Table, FramesSpelling,
    ::testing::Values(
        Spelling{"OneDash",
                 {"-screen", "3", "-passes=9", "-out", "a.png"},
                 {"--screen=3", "--passes=9", "--out=a.png"}},
        Spelling{"Beginnings",
                 {"--scr", "3", "--pas=9", "-o", "a.png", "-see", "5"},
                 {"--screen=3", "--passes=9", "--out=a.png", "--seed=5"}},
        Spelling{"PacedPicture",
                 {"-pace", "-sec", "1.5", "-sp", "2", "-o", "p.png"},
                 {"--paced", "--seconds=1.5", "--speed=2", "--out=p.png"}},
        Spelling{"Gif",
                 {"-gi", "a.gif", "-sh", "-f", "10", "-sca", "0.5"},
                 {"--gif=a.gif", "--sheet", "--fps=10", "--scale=0.5"}},
        Spelling{"SheetFileNext", {"-sheet", "s.png", "-seed", "4"}, {"--sheet=s.png", "--seed=4"}},
        Spelling{"Greeting",
                 {"-gr", "-si", "640x480", "-o", "g.png"},
                 {"--greeting", "--size=640x480", "--out=g.png"}},
        Spelling{"Desktop",
                 {"-de", "1600x900", "-pas", "9", "-o", "d.png"},
                 {"--desktop=1600x900", "--passes=9", "--out=d.png"}},
        Spelling{"HelpShort", {"-h"}, {"--help"}}, Spelling{"HelpBeginning", {"--he"}, {"--help"}},
        Spelling{"VersionOneDash", {"-version"}, {"--version"}},
        Spelling{"VersionBeginning", {"--v"}, {"--version"}},
        // Given twice, the last counts, as in velloran.
        Spelling{"ScreenTwice",
                 {"--screen", "1", "--screen", "2", "--out", "a.png"},
                 {"--screen=2", "--out=a.png"}},
        Spelling{"OutTwice", {"--out", "a.png", "--out=b.png"}, {"--out=b.png"}},
        Spelling{"PacedTwice",
                 {"--paced", "--paced", "--seconds", "1", "--out", "a.png"},
                 {"--paced", "--seconds=1", "--out=a.png"}},
        Spelling{"SheetLastWithoutFile",
                 {"--gif", "a.gif", "--sheet", "s.png", "--sheet"},
                 {"--gif=a.gif", "--sheet"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(FramesOptions, HelpAndVersionAreTheirModes)
{
    std::string why;
    EXPECT_EQ(frames::parseOptions({"-h"}, why)->mode, frames::Options::Mode::Help);
    // --version decides the mode even with an ordinary option before it and an unknown one after
    // it, which must not turn the line into a refusal.
    EXPECT_EQ(frames::parseOptions({"--out", "a.png", "--version", "--bogus"}, why)->mode,
              frames::Options::Mode::Version);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(frames::versionText().rfind("velloran-frames ", 0), 0u);
}

// Pins both sides of the limit: at 25 frames a second one frame lasts 1000 / 25 = 40 ms, so 0.04 s
// is accepted and 0.039 s is refused.
TEST(FramesOptions, GifLastsAtLeastOneFrame)
{
    std::string why;
    const auto shortest =
        frames::parseOptions({"--gif", "a.gif", "--screen", "1", "--seconds", "0.04"}, why);
    ASSERT_TRUE(shortest) << why;
    EXPECT_EQ(shortest->ms, 40u);
    EXPECT_FALSE(
        frames::parseOptions({"--gif", "a.gif", "--screen", "1", "--seconds", "0.039"}, why));
    // No --fps was given, yet the message names the rate used, and it quotes the length as it was
    // typed.
    EXPECT_EQ(
        why,
        "with --gif, --seconds wants at least one frame's time (0.04 s at --fps 25), not '0.039'");
    // Here --fps follows --seconds, so the length can be judged only once the whole line is read:
    // one frame at 1 a second lasts 1 s, more than 0.5 s.
    EXPECT_FALSE(
        frames::parseOptions({"--gif", "a.gif", "--sheet", "--seconds=0.5", "--fps", "1"}, why));
    EXPECT_EQ(why,
              "with --gif, --seconds wants at least one frame's time (1 s at --fps 1), not '0.5'");
    // A still picture may be of the start.
    EXPECT_TRUE(frames::parseOptions({"--seconds", "0", "--out", "a.png"}, why)) << why;
}

TEST(FramesOptions, RefusesABeginningOfSeveralNames)
{
    std::string why;
    EXPECT_FALSE(frames::parseOptions({"--se", "1", "--out", "a.png"}, why));
    // The whole text is compared, so the order of the names counts, and a new option beginning
    // with these letters changes the message.
    EXPECT_EQ(why, "ambiguous option '--se': --seconds, --seed");
    EXPECT_FALSE(frames::parseOptions({"-s", "1", "--out", "a.png"}, why));
    EXPECT_EQ(
        why,
        "ambiguous option '-s': --screen, --seconds, --speed, --seed, --size, --sheet, --scale");
}

TEST(FramesOptions, HelpListsEveryOptionWithinEightyColumns)
{
    const std::string usage = frames::usageText();
    // The newline put before each entry makes it match only at the start of a line, indentation
    // included.
    for (const char* option :
         {"      --screen=N ", "      --passes=P ", "      --paced ", "      --seconds=T ",
          "      --speed=X ", "      --seed=S ", "      --size=WxH ", "      --desktop=WxH ",
          "      --out=FILE ", "      --greeting ", "      --sheet[=FILE] ", "      --gif=FILE ",
          "      --fps=F ", "      --scale=S ", "  -h, --help ", "      --version "})
        EXPECT_NE(usage.find(std::string("\n") + option), std::string::npos) << option;
    // The synopsis lines may be longer; from the description on, 80 columns.
    for (std::size_t start = usage.find("\nRuns") + 1; start < usage.size();) {
        const std::size_t end = usage.find('\n', start);
        // Every line, the last included, must end in a newline. Without this stop, npos + 1 would
        // wrap to 0 and the walk would start over.
        ASSERT_NE(end, std::string::npos);
        // The length leaves out the newline and counts bytes: 80 passes, 81 fails.
        EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
        start = end + 1;
    }
}

}  // namespace
