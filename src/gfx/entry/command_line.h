// The command line of the velloran binary, read against its table of options (option_table.h:
// one dash or two, unique prefixes, -h) by a pure function, so that it can be tested as a table
// and so that a malformed line is refused before anything is opened.
//
// The platform's own options (where the show appears, the screen saver's) are rows in
// command_line.cpp; the program's own (its pace) come from the description on its application
// object (framework/cmdline_options.h), and so does the last screen that --screen may name.
// Adding a platform option: a field in ShowOptions, one row in the table and its case in
// applyOption. The usage text is built from the rows.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct VLR_CMDLINE_INFO;

namespace gfx {

// What the options ask of the platform.
struct ShowOptions {
    // Where the show appears. None of these: full screen at the desktop's size, the program
    // sees that size (the original behaviour).
    bool fit = false;                     // full screen, the 800x600 screen scaled to fit
    bool window = false;                  // an ordinary window showing the 800x600 screen, scaled
    std::optional<std::string> xDisplay;  // --display DPY: the X display; unset: DISPLAY's
    std::optional<int> monitor;           // --monitor N: the monitor (head); unset: the primary
    bool fps = false;                     // the frame rate drawn over the picture

    // Into a window that is not the show's, as a screen saver's hack, nobody at the keys.
    bool root = false;                      // --root: XSCREENSAVER_WINDOW's, else the root window
    std::optional<unsigned long> windowId;  // --window-id ID: that window (it wins over --root)
    std::optional<double> cycleSeconds;     // --cycle S: the next screen every S s; 0: stay
    std::optional<int> firstScreen;         // --screen N: the screen to start on
    // For an idle daemon: full screen on every monitor, nobody at the keys until somebody comes
    // back, which ends it.
    bool saver = false;

    [[nodiscard]] bool unattended() const { return root || windowId.has_value(); }
    // The screens go by themselves (no greeting, paced, cycling): a hack or --saver.
    [[nodiscard]] bool autopilot() const { return unattended() || saver; }
    bool operator==(const ShowOptions&) const = default;
};

struct CommandLine {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    ShowOptions options;
    // What the program's CCommandLineInfo is handed (CWinApp::ParseCommandLine): its own
    // options, in their order, each as --name or --name=value with the value checked; and
    // --paced after them for --root, --window-id and --saver, as their help says.
    std::vector<std::string> programArguments;
    bool operator==(const CommandLine&) const = default;
};

// The options in `args` (the program's name not included), against the platform's rows and
// those `program` describes; nullopt with a one-line reason in `why` (it names the offending
// option) when the line is malformed. --help and --version end the reading where they stand.
// Of an option given twice the last counts.
std::optional<CommandLine> parseCommandLine(std::span<const std::string> args,
                                            const VLR_CMDLINE_INFO& program, std::string& why);

// What --help prints.
std::string usageText(const VLR_CMDLINE_INFO& program);
// What --version prints.
std::string versionText();

// The ranges the values must lie in.
inline constexpr int kMaxMonitorIndex = 63;
inline constexpr double kMaxCycleSeconds = 86400;
inline constexpr double kDefaultCycleSeconds = 30;

}  // namespace gfx
