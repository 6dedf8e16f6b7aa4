// The command line of the velloran binary, read against its table of options (option_table.h:
// one dash or two, unique prefixes, -h) by a pure function, so that it can be tested as a table
// and so that a malformed line is refused before anything is opened.
//
// Adding an option: a field in ShowOptions, one row in the table in command_line.cpp (its name,
// value, range, help text) and its case in applyOption. The usage text is built from the table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace gfx {

// What the options ask of the platform and of the program.
struct ShowOptions {
    // Where the show appears. None of these: full screen at the desktop's size, the program
    // sees that size (the original behaviour).
    bool fit = false;     // full screen, the 800x600 screen scaled to fit
    bool window = false;  // an ordinary window showing the 800x600 screen, scaled
    std::optional<std::string> xDisplay;  // --display DPY: the X display; unset: DISPLAY's
    std::optional<int> monitor;           // --monitor N: the monitor (head); unset: the primary

    // The program's pace: the screens without one of their own get one, times `speed`.
    bool paced = false;
    double speed = 1.0;

    // Into a window that is not the show's, as a screen saver's hack, nobody at the keys.
    bool root = false;                      // --root: XSCREENSAVER_WINDOW's, else the root window
    std::optional<unsigned long> windowId;  // --window-id ID: that window (it wins over --root)
    std::optional<double> cycleSeconds;     // --cycle S: the next screen every S s; 0: stay
    std::optional<int> firstScreen;         // --screen N: the screen to start on

    [[nodiscard]] bool unattended() const { return root || windowId.has_value(); }
    bool operator==(const ShowOptions&) const = default;
};

struct CommandLine {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    ShowOptions options;
    bool operator==(const CommandLine&) const = default;
};

// The options in `args` (the program's name not included); nullopt with a one-line reason in
// `why` (it names the offending option) when the line is malformed. --help and --version end
// the reading where they stand. Of an option given twice the last counts.
std::optional<CommandLine> parseCommandLine(std::span<const std::string> args, std::string& why);

// What --help prints.
std::string usageText();
// What --version prints.
std::string versionText();

// The ranges the values must lie in.
inline constexpr double kMinSpeed = 0.1;
inline constexpr double kMaxSpeed = 100.0;
inline constexpr int kMaxMonitorIndex = 63;
inline constexpr double kMaxCycleSeconds = 86400;
inline constexpr double kDefaultCycleSeconds = 30;
inline constexpr int kLastScreen = 7;

}  // namespace gfx
