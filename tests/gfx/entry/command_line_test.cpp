// The velloran binary's command line as a table: what each accepted line asks of the platform
// and of the program (through the arguments it hands the program's own CCommandLineInfo), a
// screen saver's hack's window, cycle and first screen among them, and the one line of reason for
// each refused one.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/screen_cmdline.h"
#include "gfx/entry/command_line.h"
#include "gfx/entry/program_options.h"
#include "gfx/framework/framework.h"

namespace {

using gfx::CommandLine;

// Bits that a row joins with |, so Fit | Paced is 5. The enum is unscoped so that the result goes
// into `flags` without a cast. The test looks at each bit both ways: a bit left out demands that
// the option is off.
enum Flag : unsigned { Fit = 1, Window = 2, Paced = 4 };

// A row names only what differs from a plain run.
struct Accepted {
    // Rows set these fields with designated initializers, which C++20 wants in the order of
    // declaration, so moving a field breaks the rows that name it. Each field has a default, which
    // makes Accepted{} the empty command line.
    std::vector<std::string> args = {};
    unsigned flags = 0;
    // The speed that the program reads from its arguments, 1 when the line gives none.
    double speed = 1.0;
    // Empty for no monitor chosen, which is not the same as monitor 0.
    std::optional<int> monitor = {};
    CommandLine::Action action = CommandLine::Action::Run;
    // A screen saver's hack: the root window or the window it is handed, the cycle, the screen.
    bool root = false;
    std::optional<unsigned long> windowId = {};
    std::optional<double> cycle = {};
    std::optional<int> screen = {};
    bool saver = false;  // for an idle daemon
};

class AcceptedLine : public ::testing::TestWithParam<Accepted> {};

// What the program makes of the arguments that the platform hands it.
CScreenCommandLineInfo programReads(const CommandLine& line)
{
    // Replaces the arguments held for the whole process, so it must come before the parse below.
    // Nothing is left over from an earlier row.
    gfx::setProgramArguments(line.programArguments);
    CScreenCommandLineInfo info;
    AfxGetApp()->ParseCommandLine(info);
    // Returned by value, so that one result can be kept while the next call replaces the
    // arguments, as SpelledLine does.
    return info;
}

// Reads a line against the program's own option table, as the tests below need it. A refused line
// gives an empty result and its reason in `why`.
std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& why)
{
    return gfx::parseCommandLine(args, gfx::programCommandLine(), why);
}

// Checks a line from both ends. For {"--fit", "--paced", "--speed=4"} the platform's options must
// have fit set and window clear, and the program, given the arguments left for it, must read
// itself as paced at speed 4.
TEST_P(AcceptedLine, GivesItsOptions)
{
    const Accepted& c = GetParam();
    std::string why;
    const std::optional<CommandLine> line = parse(c.args, why);
    ASSERT_TRUE(line) << why;
    // Options read before --help still count: the row "--fit --help --bogus" expects the Help
    // action and fit set together.
    EXPECT_EQ(line->action, c.action);
    EXPECT_EQ(line->options.fit, (c.flags & Fit) != 0);
    EXPECT_EQ(line->options.window, (c.flags & Window) != 0);
    EXPECT_EQ(line->options.monitor, c.monitor);
    EXPECT_EQ(line->options.root, c.root);
    EXPECT_EQ(line->options.windowId, c.windowId);
    EXPECT_EQ(line->options.cycleSeconds, c.cycle);
    EXPECT_EQ(line->options.firstScreen, c.screen);
    EXPECT_EQ(line->options.saver, c.saver);
    // Either the root window or a window id makes a hack. A --saver row has neither, so
    // unattended() must be false for it, although it too runs paced and may carry a cycle and a
    // screen.
    const bool hack = c.root || c.windowId;
    EXPECT_EQ(line->options.unattended(), hack);
    if (hack) {
        // A hack runs paced, and the program is told so.
        ASSERT_FALSE(line->programArguments.empty());
        EXPECT_EQ(line->programArguments.back(), "--paced");
    }
    // Pace and speed are not looked up in the platform's options. They reach the program through
    // programArguments, so the test asks the program's own reader what it understood.
    const CScreenCommandLineInfo program = programReads(*line);
    // BOOL is an integer, so it is made a bool before the comparison. The rows with --speed alone
    // expect Paced as well: no --paced is handed over for them, so the program itself must take a
    // speed to mean a paced run.
    EXPECT_EQ(program.m_bPaced != FALSE, (c.flags & Paced) != 0);
    EXPECT_DOUBLE_EQ(program.m_dSpeed, c.speed);
}

constexpr auto kHelp = CommandLine::Action::Help;
constexpr auto kVersion = CommandLine::Action::Version;

// The speeds 0.1 and 100 are the ends of the range, and RefusedLine has 0.09 and 100.5 just
// outside. Giving --window twice is no conflict with itself. In "--version x" the stray word would
// be refused if it were reached. "-sa" is long enough to mean --saver alone, where "-s" is
// ambiguous.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedLine,
    ::testing::Values(
        Accepted{}, Accepted{.args = {"--fit"}, .flags = Fit},
        Accepted{.args = {"--window"}, .flags = Window},
        Accepted{.args = {"--window", "--window"}, .flags = Window},
        Accepted{.args = {"--paced"}, .flags = Paced},
        Accepted{.args = {"--speed", "2"}, .flags = Paced, .speed = 2},
        Accepted{.args = {"--speed=0.1"}, .flags = Paced, .speed = 0.1},
        Accepted{.args = {"--speed=100"}, .flags = Paced, .speed = 100},
        Accepted{.args = {"--speed=1e1"}, .flags = Paced, .speed = 10},
        Accepted{.args = {"--speed=3", "--speed=0.5"}, .flags = Paced, .speed = 0.5},
        Accepted{.args = {"--monitor=0"}, .monitor = 0},
        Accepted{.args = {"--monitor", "1", "--fit"}, .flags = Fit, .monitor = 1},
        Accepted{.args = {"--fit", "--paced", "--speed=4"}, .flags = Fit | Paced, .speed = 4},
        // --help and --version end the reading: what follows is not looked at.
        Accepted{.args = {"--help"}, .action = kHelp},
        Accepted{.args = {"--fit", "--help", "--bogus"}, .flags = Fit, .action = kHelp},
        Accepted{.args = {"--version", "x"}, .action = kVersion},
        // A screen saver's hack.
        Accepted{.args = {"--root"}, .flags = Paced, .root = true},
        Accepted{.args = {"--window-id", "4194305"}, .flags = Paced, .windowId = 4194305},
        Accepted{.args = {"--window-id=0x400001"}, .flags = Paced, .windowId = 0x400001},
        // The settings dialog's preview: the settings' command, then the window.
        Accepted{.args = {"--root", "--window-id", "0x1A00007"},
                 .flags = Paced,
                 .root = true,
                 .windowId = 0x1A00007},
        Accepted{
            .args = {"--window-id", "7", "--root"}, .flags = Paced, .root = true, .windowId = 7},
        Accepted{.args = {"--root", "--cycle", "2"}, .flags = Paced, .root = true, .cycle = 2.0},
        Accepted{.args = {"--root", "--cycle=0"}, .flags = Paced, .root = true, .cycle = 0.0},
        Accepted{.args = {"--root", "--cycle=2.5", "--cycle=86400"},
                 .flags = Paced,
                 .root = true,
                 .cycle = 86400.0},
        Accepted{.args = {"--root", "--screen", "7", "--speed", "4.0"},
                 .flags = Paced,
                 .speed = 4,
                 .root = true,
                 .screen = 7},
        Accepted{
            .args = {"--screen=0", "--window-id=9"}, .flags = Paced, .windowId = 9, .screen = 0},
        // What the daemon may give every hack, taken and ignored.
        Accepted{.args = {"-root", "-install"}, .flags = Paced, .root = true},
        Accepted{.args = {"-visual", "default", "-window-id", "5"}, .flags = Paced, .windowId = 5},
        // For an idle daemon: paced, and the screen saver's cycle and first screen.
        Accepted{.args = {"--saver"}, .flags = Paced, .saver = true},
        Accepted{.args = {"-sa", "-cycle", "5", "-screen", "2", "-speed", "2"},
                 .flags = Paced,
                 .speed = 2,
                 .cycle = 5.0,
                 .screen = 2,
                 .saver = true}));

// A refused line and its reason, compared word for word.
struct Refused {
    std::vector<std::string> args;
    std::string why;
};

class RefusedLine : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedLine, SaysWhyInOneLine)
{
    const Refused& c = GetParam();
    std::string why;
    // The result must be empty and the reason exact. A line refused for some other fault than the
    // one its row is about therefore fails too.
    EXPECT_FALSE(parse(c.args, why));
    EXPECT_EQ(why, c.why);
}

// An unknown option is quoted as typed up to the '=', so "--bogus=1" gives '--bogus', while a
// known one is given its full name, so "-fi=yes" complains of --fit. An empty value after '=' is
// still a value, hence the refusal of "--paced=". Numbers must fill the whole text: a leading
// blank, a plus sign or a trailing letter is refused. 1e999 is beyond a double and 99999999999
// beyond a 32-bit int, and both must end in the ordinary range message with the text quoted as
// given.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedLine,
    ::testing::Values(
        Refused{{"--fitt"}, "unknown option '--fitt'"},
        Refused{{"--bogus=1"}, "unknown option '--bogus'"}, Refused{{"-x"}, "unknown option '-x'"},
        Refused{{"---fit"}, "unknown option '---fit'"},
        // A beginning that more than one name has.
        Refused{{"--wi"}, "ambiguous option '--wi': --window, --window-id"},
        Refused{{"-s", "2"}, "ambiguous option '-s': --speed, --saver, --screen"},
        Refused{{"-f"}, "ambiguous option '-f': --fit, --fps"},
        Refused{{"--v"}, "ambiguous option '--v': --visual, --version"},
        Refused{{"--"}, "unknown option '--'"}, Refused{{"-"}, "unknown option '-'"},
        Refused{{"fit"}, "unexpected argument 'fit'"},
        Refused{{"--fit", ""}, "unexpected argument ''"},
        Refused{{"--fit=yes"}, "--fit takes no value"},
        Refused{{"--paced="}, "--paced takes no value"},
        Refused{{"-fi=yes"}, "--fit takes no value"}, Refused{{"--speed"}, "--speed needs a value"},
        Refused{{"--monitor"}, "--monitor needs a value"},
        Refused{{"-display"}, "--display needs a value"},
        Refused{{"--speed="}, "--speed wants a number from 0.1 to 100, not ''"},
        Refused{{"--speed", "fast"}, "--speed wants a number from 0.1 to 100, not 'fast'"},
        Refused{{"--speed=2x"}, "--speed wants a number from 0.1 to 100, not '2x'"},
        Refused{{"--speed= 2"}, "--speed wants a number from 0.1 to 100, not ' 2'"},
        Refused{{"--speed=+2"}, "--speed wants a number from 0.1 to 100, not '+2'"},
        Refused{{"--speed=0.09"}, "--speed wants a number from 0.1 to 100, not '0.09'"},
        Refused{{"--speed=100.5"}, "--speed wants a number from 0.1 to 100, not '100.5'"},
        Refused{{"--speed=-1"}, "--speed wants a number from 0.1 to 100, not '-1'"},
        Refused{{"--speed=nan"}, "--speed wants a number from 0.1 to 100, not 'nan'"},
        Refused{{"--speed=inf"}, "--speed wants a number from 0.1 to 100, not 'inf'"},
        Refused{{"--speed=1e999"}, "--speed wants a number from 0.1 to 100, not '1e999'"},
        // The value of an option is taken as it stands, even when it looks like an option.
        Refused{{"--speed", "--fit"}, "--speed wants a number from 0.1 to 100, not '--fit'"},
        Refused{{"--monitor=-1"}, "--monitor wants a monitor number from 0 to 63, not '-1'"},
        Refused{{"--monitor=64"}, "--monitor wants a monitor number from 0 to 63, not '64'"},
        Refused{{"--monitor=1.5"}, "--monitor wants a monitor number from 0 to 63, not '1.5'"},
        Refused{{"--monitor=99999999999"},
                "--monitor wants a monitor number from 0 to 63, not '99999999999'"},
        // --display is the X display; the monitor was never it in a release.
        Refused{{"--display", "1"},
                "--display wants an X display name such as :0 or host:0.1, not '1'"},
        Refused{{"--display="}, "--display wants an X display name such as :0 or host:0.1, not ''"},
        Refused{{"-display", ":x"},
                "--display wants an X display name such as :0 or host:0.1, not ':x'"},
        Refused{{"-display", ":0."},
                "--display wants an X display name such as :0 or host:0.1, not ':0.'"},
        Refused{{"--fit", "--window"}, "--fit and --window exclude each other"},
        Refused{{"--window", "--paced", "--fit"}, "--window and --fit exclude each other"},
        // Before --help, as before anything (found by the fuzz target: the help came instead).
        Refused{{"-fit", "-window", "-help"}, "--fit and --window exclude each other"},
        // The first fault is the one named.
        Refused{{"--speed=0", "--bogus"}, "--speed wants a number from 0.1 to 100, not '0'"},
        // A screen saver's hack's options.
        Refused{{"--cycle", "2"}, "--cycle goes with --root, --window-id or --saver"},
        Refused{{"--fit", "--screen=3"}, "--screen goes with --root, --window-id or --saver"},
        Refused{{"--saver", "--fit"}, "--saver and --fit exclude each other"},
        Refused{{"--root", "--saver"}, "--root and --saver exclude each other"},
        Refused{{"--saver", "--monitor=1"}, "--saver and --monitor exclude each other"},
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

// Each line means what its canonical form does: one dash or two, a unique beginning of a name,
// -h for --help, as getopt_long_only and the screen saver's hacks take them.
struct Spelling {
    // The line as a user or a daemon might type it.
    std::vector<std::string> args;
    // The same request in full two-dash names, with repeated options reduced to the one that
    // counts.
    std::vector<std::string> canonical;
};

class SpelledLine : public ::testing::TestWithParam<Spelling> {};

// Parses both lines and demands that they agree. What the canonical forms themselves mean is
// settled by the other tables, AcceptedLine above all.
TEST_P(SpelledLine, MeansWhatItsCanonicalFormMeans)
{
    const Spelling& c = GetParam();
    std::string why;
    const std::optional<CommandLine> line = parse(c.args, why);
    ASSERT_TRUE(line) << why;
    const std::optional<CommandLine> canonical = parse(c.canonical, why);
    ASSERT_TRUE(canonical) << why;
    EXPECT_EQ(line->action, canonical->action);
    EXPECT_EQ(line->options, canonical->options);
    // The program's reading is compared rather than the arguments, because those may rightly
    // differ: "-speed 3 --sp=0.5" hands over both speeds and its canonical form only the last, yet
    // both mean 0.5.
    const CScreenCommandLineInfo program = programReads(*line);
    const CScreenCommandLineInfo wanted = programReads(*canonical);
    EXPECT_EQ(program.m_bPaced, wanted.m_bPaced);
    // Exact equality will do here, since both sides are read from the same digits.
    EXPECT_EQ(program.m_dSpeed, wanted.m_dSpeed);
}

// A beginning works only while a single name has it, so adding an option can break rows here:
// another name starting with "p" would make "-p" ambiguous. "--window" is an exact name and wins
// although --window-id begins with it, and one more dash, "--window-", already means the longer
// one. "-v" is a letter of its own for --version, while "--v" is a beginning shared with --visual
// and is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, SpelledLine,
    ::testing::Values(
        // The daemon's own spellings.
        Spelling{{"-root"}, {"--root"}},
        Spelling{{"-window-id", "0x400001"}, {"--window-id=0x400001"}},
        Spelling{{"-window-id=7", "-root"}, {"--window-id", "7", "--root"}},
        Spelling{{"-display", ":1", "-root"}, {"--display=:1", "--root"}},
        Spelling{{"-root", "-cycle", "2", "-screen", "3"}, {"--root", "--cycle=2", "--screen=3"}},
        // Beginnings of names: one option has each; an exact name wins over a longer one.
        Spelling{{"-r"}, {"--root"}}, Spelling{{"--fi"}, {"--fit"}}, Spelling{{"-fp"}, {"--fps"}},
        Spelling{{"--window"}, {"--window"}}, Spelling{{"--window-", "5"}, {"--window-id=5"}},
        Spelling{{"-sp", "2"}, {"--speed=2"}}, Spelling{{"-spe=0.5"}, {"--speed=0.5"}},
        Spelling{{"-p"}, {"--paced"}},
        Spelling{{"-mon", "1", "-window"}, {"--monitor=1", "--window"}},
        Spelling{{"--d=host:0.1"}, {"--display=host:0.1"}},
        Spelling{{"-sc=7", "--ro", "--cy", "0"}, {"--screen=7", "--root", "--cycle=0"}},
        // Help and version in any form.
        Spelling{{"-h"}, {"--help"}}, Spelling{{"--h"}, {"--help"}},
        Spelling{{"-help"}, {"--help"}}, Spelling{{"-fit", "-h", "-bogus"}, {"--fit", "--help"}},
        Spelling{{"-v"}, {"--version"}}, Spelling{{"--vers"}, {"--version"}},
        // Given twice, the last counts, in every spelling.
        Spelling{{"-speed", "3", "--sp=0.5"}, {"--speed=0.5"}},
        Spelling{{"-root", "-cycle=5", "--cycle", "9"}, {"--root", "--cycle=9"}},
        Spelling{{"-display=:1", "--display", ":2"}, {"--display=:2"}}));

// The program is handed its own options only, as --name or --name=value in the line's order,
// whatever the spelling; a hack's pace is there to see.
struct Handed {
    // The line as typed, with options of the platform and of the program mixed.
    std::vector<std::string> args;
    // What must be left for the program, in this order and nothing more.
    std::vector<std::string> program;
};

class HandedLine : public ::testing::TestWithParam<Handed> {};

// In "-fit -pace -sp 2" the platform keeps --fit, and the shortened names come out in full, the
// value joined by '=': "--paced", "--speed=2".
TEST_P(HandedLine, HandsTheProgramItsOwnOptions)
{
    std::string why;
    const std::optional<CommandLine> line = parse(GetParam().args, why);
    ASSERT_TRUE(line) << why;
    // Order and repeats count. Both speeds of a line are handed on, and the program lets the last
    // one win. A value keeps its text, "4.0" staying "4.0". The --paced added for a hack goes at
    // the end and is not merged with one already given, so "--paced --root" yields two.
    EXPECT_EQ(line->programArguments, GetParam().program);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HandedLine,
    ::testing::Values(
        Handed{{}, {}}, Handed{{"--fit", "--monitor=1", "--display", ":3"}, {}},
        Handed{{"-fit", "-pace", "-sp", "2"}, {"--paced", "--speed=2"}},
        Handed{{"--speed=3", "--window", "--speed", "0.5"}, {"--speed=3", "--speed=0.5"}},
        Handed{{"-root"}, {"--paced"}},
        Handed{{"--window-id=5", "--speed", "4.0", "--cycle=2"}, {"--speed=4.0", "--paced"}},
        Handed{{"--paced", "--root"}, {"--paced", "--paced"}}));

TEST(HackRow, SaysThatItRunsPaced)
{
    const std::string usage = gfx::usageText(gfx::programCommandLine());
    // The blanks before the name and after it find the option's own row, not a mention of --root
    // in another row's text.
    const std::size_t root = usage.find("      --root ");
    ASSERT_NE(root, std::string::npos);
    // Looks only at the text from the --root row to the next mention of --window-id, so that the
    // row of --paced itself cannot satisfy the check. This relies on --window-id being described
    // after --root.
    EXPECT_NE(usage.substr(root, usage.find("--window-id", root) - root).find("--paced"),
              std::string::npos);
}

TEST(DisplayOption, NamesTheXDisplayAndLeavesTheMonitorAlone)
{
    // Covers a bare display number, one with a screen, a host name, the unix prefix, a bracketed
    // IPv6 address and a socket's path. RefusedLine holds the near misses, such as ":0." with
    // nothing after the dot.
    for (const char* name :
         {":0", ":12.1", "host:0", "host:0.1", "unix:3", "[::1]:0", "/tmp/.X11-unix/X5:5"}) {
        std::string why;
        const std::optional<CommandLine> line = parse({"-display", name}, why);
        ASSERT_TRUE(line) << name << ": " << why;
        // The name is kept as typed, not split into its parts.
        EXPECT_EQ(line->options.xDisplay, name);
        // The digits in a display name must not be taken for a monitor number.
        EXPECT_FALSE(line->options.monitor);
    }
}

TEST(Usage, NamesEveryOptionWithItsValueAndTheKeys)
{
    const std::string usage = gfx::usageText(gfx::programCommandLine());
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the line.
    EXPECT_EQ(usage.rfind("Usage: velloran [OPTION]...\n", 0), 0u);
    // Names without a letter are indented by six blanks, the width of "  -h, ", which keeps the
    // long names in one column. The blank after a name matters too: without it "--window" would
    // also be found in the row of --window-id.
    for (const char* option :
         {"      --fit ", "      --window ", "      --display=DPY ", "      --monitor=N ",
          "      --paced ", "      --speed=X ", "  -h, --help ", "  -v, --version "}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    // The program's own parts: what it is, its screens' range and its keys.
    EXPECT_NE(usage.find("\nEight animated screens"), std::string::npos);
    EXPECT_NE(usage.find("start on screen N, 0 to 7\n"), std::string::npos);
    // The newlines at both ends pin the whole line. The next check leaves its end open, since the
    // text goes on after the semicolon.
    EXPECT_NE(usage.find("\n  Esc                 end the show\n"), std::string::npos);
    EXPECT_NE(usage.find("\n  any key             the next screen;"), std::string::npos);
    // Walks the usage line by line: each must end in a newline and hold at most 80 characters
    // without it. The first line is 27 long, so the second starts at 28.
    for (std::size_t start = 0; start < usage.size();) {
        const std::size_t end = usage.find('\n', start);
        // Has to stop the test, not just report: npos + 1 wraps to 0, and the loop would start
        // again from the top without end.
        ASSERT_NE(end, std::string::npos) << "the usage ends without a newline";
        EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
        start = end + 1;
    }
    // Only the beginning is checked, so the version may change freely.
    EXPECT_EQ(gfx::versionText().rfind("velloran ", 0), 0u);
}

}  // namespace

namespace {

// What the program's CCommandLineInfo is handed, one argument at a time.
struct Seen {
    std::string param;
    bool flag;
    bool last;
    // Lets whole vectors of calls be compared at once.
    bool operator==(const Seen&) const = default;
};

// Stands in for the program's reader and only records. It does not pass the calls on to the base
// class, so the framework's own handling of a parameter stays out of the test.
class Recorder : public CCommandLineInfo {
public:
    void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast) override
    {
        // The text is copied into a string, so the record does not depend on how long the caller
        // keeps it. The BOOLs become bools, so that any nonzero value counts as true.
        seen.push_back({pszParam, bFlag != FALSE, bLast != FALSE});
    }
    std::vector<Seen> seen;
};

TEST(ParseCommandLine, HandsTheProgramFlagsWithoutDashesAndValuesAsParameters)
{
    CWinApp& app = *AfxGetApp();
    // Set directly, without parseCommandLine, so the list can hold what that would refuse, such as
    // "-x" and "plain".
    gfx::setProgramArguments({"--speed=2", "--fit", "--speed", "0.5", "--display=", "-x", "plain"});
    Recorder r;
    app.ParseCommandLine(r);
    // Seven arguments make nine calls, since one with '=' is split into a flag and a parameter.
    // "--display=" still gives its parameter, an empty one. The mark for the last goes by calls,
    // not arguments, so it is set on "plain" alone.
    EXPECT_EQ(r.seen, (std::vector<Seen>{{"speed", true, false},
                                         {"2", false, false},
                                         {"fit", true, false},
                                         {"speed", true, false},
                                         {"0.5", false, false},
                                         {"display", true, false},
                                         {"", false, false},
                                         {"x", true, false},
                                         {"plain", false, true}}));

    // With no arguments there must be no call at all, not one with an empty text. This also leaves
    // the shared application without arguments for whatever test runs next.
    gfx::setProgramArguments({});
    Recorder none;
    app.ParseCommandLine(none);
    EXPECT_TRUE(none.seen.empty());
}

}  // namespace
