// The screen saver's options of the velloran binary as a table: the foreign window, the cycle
// and the first screen, and the lines refused with the reason.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/entry/command_line.h"
#include "gfx/entry/program_options.h"

namespace {

using gfx::CommandLine;

// One row of the accepted table: the arguments of a line and the values that parsing must give. An
// empty optional means that the option was not given, and SaverLine checks for that too, so a row
// that leaves out a value still demands its absence.
struct Saver {
    // The defaults let a row stop at the last value it cares about. A row that needs a later one
    // passes {} for those between, as {"--root", "--cycle", "2"} does for the window before its
    // 2.0.
    Saver(std::vector<std::string> a, bool r, std::optional<unsigned long> id = {},
          std::optional<double> c = {}, std::optional<int> n = {})
        : args(std::move(a)), root(r), windowId(id), cycle(c), screen(n)
    {
    }
    std::vector<std::string> args;
    bool root;
    std::optional<unsigned long> windowId;
    std::optional<double> cycle;
    std::optional<int> screen;
};

class SaverLine : public ::testing::TestWithParam<Saver> {};

TEST_P(SaverLine, GivesItsWindowCycleAndScreen)
{
    const Saver& c = GetParam();
    std::string why;
    // Empty when the line is refused, with the reason in `why`. The assertion has to stop the test
    // there, since everything below dereferences the result.
    const std::optional<CommandLine> line =
        gfx::parseCommandLine(c.args, gfx::programCommandLine(), why);
    ASSERT_TRUE(line) << why;
    EXPECT_TRUE(line->options.unattended());
    // A hack runs paced, and the program is told so.
    ASSERT_FALSE(line->programArguments.empty());
    EXPECT_EQ(line->programArguments.back(), "--paced");
    EXPECT_EQ(line->options.root, c.root);
    EXPECT_EQ(line->options.windowId, c.windowId);
    // Compared as an optional, so a cycle of 0 differs from none: "--cycle=0" must give a present
    // 0.0, while a plain "--root" must give an empty value. Screen 0 below is told from no screen
    // in the same way.
    EXPECT_EQ(line->options.cycleSeconds, c.cycle);
    EXPECT_EQ(line->options.firstScreen, c.screen);
}

// The first two window rows name one window in two notations, 0x400001 being 4194305. Where
// --cycle comes twice, the last value counts, and 86400 is also the largest accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, SaverLine,
    ::testing::Values(Saver({"--root"}, true), Saver({"--window-id", "4194305"}, false, 4194305),
                      Saver({"--window-id=0x400001"}, false, 0x400001),
                      // The settings dialog's preview: the settings' command, then the window.
                      Saver({"--root", "--window-id", "0x1A00007"}, true, 0x1A00007),
                      Saver({"--window-id", "7", "--root"}, true, 7),
                      Saver({"--root", "--cycle", "2"}, true, {}, 2.0),
                      Saver({"--root", "--cycle=0"}, true, {}, 0.0),
                      Saver({"--root", "--cycle=2.5", "--cycle=86400"}, true, {}, 86400.0),
                      Saver({"--root", "--screen", "7", "--speed", "4.0"}, true, {}, {}, 7),
                      Saver({"--screen=0", "--window-id=9"}, false, 9, {}, 0),
                      // What the daemon may give every hack, taken and ignored.
                      Saver({"-root", "-install"}, true),
                      Saver({"-visual", "default", "-window-id", "5"}, false, 5)));

// A line that must be refused, with the whole text of the reason. The text is compared exactly, so
// rewording a message means changing its row.
struct Refused {
    std::vector<std::string> args;
    std::string why;
};

class RefusedSaverLine : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedSaverLine, SaysWhyInOneLine)
{
    const Refused& c = GetParam();
    std::string why;
    EXPECT_FALSE(gfx::parseCommandLine(c.args, gfx::programCommandLine(), why));
    EXPECT_EQ(why, c.why);
}

// Options are named with two dashes however they were typed, and an excluding pair in the order of
// the line: "-monitor=0 -window-id=5" names --monitor first. The numbers 86401 and 8 lie just past
// the ranges. The nan row matters because nan compares false with both bounds, so a check that
// only rejects too small or too large would let it in.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedSaverLine,
    ::testing::Values(
        Refused{{"--cycle", "2"}, "--cycle goes with --root or --window-id"},
        Refused{{"--fit", "--screen=3"}, "--screen goes with --root or --window-id"},
        Refused{{"--root", "--fit"}, "--root and --fit exclude each other"},
        Refused{{"--window", "--window-id", "5"}, "--window and --window-id exclude each other"},
        // The daemon puts each hack's window on its monitor.
        Refused{{"--root", "--monitor", "1"}, "--root and --monitor exclude each other"},
        Refused{{"-monitor=0", "-window-id=5"}, "--monitor and --window-id exclude each other"},
        Refused{{"-root", "-visual"}, "--visual needs a visual"},
        Refused{{"--root=yes"}, "--root takes no value"},
        Refused{{"--window-id"}, "--window-id needs a value"},
        Refused{{"--window-id=0"}, "--window-id wants an X window id, decimal or 0x hex, not '0'"},
        Refused{{"--window-id=-1"},
                "--window-id wants an X window id, decimal or 0x hex, not '-1'"},
        Refused{{"--window-id=0x"},
                "--window-id wants an X window id, decimal or 0x hex, not '0x'"},
        Refused{{"--window-id", "--root"},
                "--window-id wants an X window id, decimal or 0x hex, not '--root'"},
        Refused{{"--root", "--cycle=-1"}, "--cycle wants seconds from 0 to 86400, not '-1'"},
        Refused{{"--root", "--cycle=86401"}, "--cycle wants seconds from 0 to 86400, not '86401'"},
        Refused{{"--root", "--cycle=nan"}, "--cycle wants seconds from 0 to 86400, not 'nan'"},
        Refused{{"--root", "--cycle="}, "--cycle wants seconds from 0 to 86400, not ''"},
        Refused{{"--root", "--screen=8"}, "--screen wants a screen number from 0 to 7, not '8'"},
        Refused{{"--root", "--screen=1.5"},
                "--screen wants a screen number from 0 to 7, not '1.5'"}));

}  // namespace
