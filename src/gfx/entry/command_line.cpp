/*
 * Turns the argument list into a CommandLine and writes the help from the same rows, so the two
 * cannot drift apart. rowsFor joins the platform's rows with the program's, and readOptions
 * matches the arguments against them. Each option found then goes one of two ways by its id: into
 * ShowOptions through applyOption, or as text into the program's arguments. The checks on pairs of
 * options run after that, on the options in the order they were given, and before --help or
 * --version is acted on.
 */
#include "gfx/entry/command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>

#include "gfx/entry/option_table.h"
#include "gfx/entry/program_options.h"
#include "gfx/sdl/window_id.h"

namespace gfx {
namespace {

// These ids tell the platform's options from the program's: parseCommandLine hands everything from
// FirstProgramOption upwards to the program. A new platform id therefore goes before it; placed
// after, it would be forwarded instead of applied and could share an id with a program's row.
enum Id {
    Fit,
    Window,
    Display,
    Monitor,
    Fps,
    Saver,
    Root,
    WindowId,
    Cycle,
    Screen,
    Install,
    Visual,
    Help,
    Version,
    FirstProgramOption
};

// Where the keys' texts begin in --help.
constexpr std::size_t kKeyColumn = 22;

// An X display name: [host]:number[.screen], the host maybe a protocol and a path or an address.
bool isXDisplayName(std::string_view text)
{
    // The last colon is the one before the number, since a host given as an address may have
    // colons of its own.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return false;
    std::string_view rest = text.substr(colon + 1);
    // The empty text is refused separately because all_of holds for an empty range. The cast is
    // needed because isdigit is undefined for a negative char.
    const auto digits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        });
    };
    // In host:0.1 the rest is 0.1, and both 0 and 1 must be digits. A dot with nothing after it,
    // as in :0., is refused, and so is a second dot, which lands in the screen part.
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos) return digits(rest);
    return digits(rest.substr(0, dot)) && digits(rest.substr(dot + 1));
}

// Uses the parser that applyOption uses, so a text accepted here is one that yields an id there.
bool isWindowId(std::string_view text) { return parseWindowId(text).has_value(); }

// Where the show appears; the program's own options follow these in --help.
constexpr std::array kPlaceRows = {
    OptionRow{.id = Fit,
              .name = "fit",
              .help = "full screen, the 800x600 show scaled to the largest size\n"
                      "that fits, its shape kept, black around it"},
    OptionRow{.id = Window,
              .name = "window",
              .help = "in an ordinary window (800x600 to start, or as large as\n"
                      "fits), the show scaled to fill it as it is resized"},
    OptionRow{.id = Display,
              .name = "display",
              .value = OptionValue::Text,
              .valueName = "DPY",
              .help = "the X display to show on, as in DISPLAY (host:0.1);\n"
                      "DISPLAY's by default",
              .wants = "an X display name such as :0 or host:0.1",
              .check = isXDisplayName},
    OptionRow{.id = Monitor,
              .name = "monitor",
              .value = OptionValue::Integer,
              .valueName = "N",
              .help = "the monitor to show on, 0 being the first; the primary\n"
                      "one by default",
              .lo = 0,
              .hi = kMaxMonitorIndex,
              .wants = "a monitor number from {range}"},
    OptionRow{.id = Fps,
              .name = "fps",
              .help = "the pictures shown and the show's passes a second, in\n"
                      "the bottom left corner, renewed every second"},
};

// The screen saver's, and the two that end the reading. --screen's range is the program's.
constexpr std::array kHackRows = {
    OptionRow{.id = Saver,
              .name = "saver",
              // {unattended}: the program's switches that it implies.
              .help = "as a screen saver for idle daemons (xss-lock, xautolock,\n"
                      "swayidle): full screen on every monitor, no greeting, the\n"
                      "screens in turn, ended by the first key, button, touch or\n"
                      "move of the mouse; it locks nothing{unattended}"},
    OptionRow{.id = Root,
              .name = "root",
              // {unattended}: the program's switches that it implies.
              .help = "as a screen saver's hack: into the window that the\n"
                      "daemon names in XSCREENSAVER_WINDOW, else the root\n"
                      "window; the show scaled to it, no greeting, the\n"
                      "screens in turn{unattended}"},
    OptionRow{.id = WindowId,
              .name = "window-id",
              .value = OptionValue::Text,
              .valueName = "ID",
              .help = "as --root, into the X window ID (decimal or 0x hex)",
              .wants = "an X window id, decimal or 0x hex",
              .check = isWindowId},
    OptionRow{.id = Cycle,
              .name = "cycle",
              .value = OptionValue::Decimal,
              .valueName = "S",
              .help = "with --root, --window-id or --saver: the next screen\n"
                      "every S seconds (30 by default; 0 stays on one)",
              .lo = 0,
              .hi = kMaxCycleSeconds,
              .wants = "seconds from {range}"},
    OptionRow{.id = Screen,
              .name = "screen",
              .value = OptionValue::Integer,
              .valueName = "N",
              .help = "with --root, --window-id or --saver:\n"
                      "start on screen N, {range}",
              .lo = 0,
              .hi = 0,
              .wants = "a screen number from {range}"},
    // What every hack takes from the daemon's command lines, and this one has no use for.
    OptionRow{.id = Install,
              .name = "install",
              .help = "ignored, as the screen saver's hacks take it (the show\n"
                      "needs no colormap of its own)"},
    OptionRow{.id = Visual,
              .name = "visual",
              .value = OptionValue::Text,
              .valueName = "V",
              .help = "ignored, as the screen saver's hacks take it (the show\n"
                      "draws in the visual of the window it is given)",
              .wants = "a visual"},
    OptionRow{.id = Help,
              .name = "help",
              .help = "print this help and exit",
              .letter = 'h',
              .endsLine = true},
    OptionRow{.id = Version,
              .name = "version",
              .help = "print the version and exit",
              .letter = 'v',
              .endsLine = true},
};

// The whole table for `program`: the platform's rows and the program's.
std::vector<OptionRow> rowsFor(const VLR_CMDLINE_INFO& program)
{
    // The order of the rows is their order in the help: placement, then the program's own, then
    // the screen saver's and the two that end the line.
    std::vector<OptionRow> rows(kPlaceRows.begin(), kPlaceRows.end());
    const std::vector<OptionRow> own = programOptionRows(program, FirstProgramOption);
    rows.insert(rows.end(), own.begin(), own.end());
    for (OptionRow row : kHackRows) {
        // The table holds 0 as the upper bound of --screen because the real one is known only from
        // the program. The loop works on copies, so the constant table stays as it is.
        if (row.id == Screen) row.hi = program.nLastScreen;
        rows.push_back(row);
    }
    return rows;
}

// The program's option as the program is handed it.
std::string programArgument(const GivenOption& given)
{
    // The name comes from the row, so an option typed as a shortened prefix reaches the program in
    // full. A value is joined with = into the same argument, never passed as a second one.
    return dashed(*given.row) + (given.hasValue ? "=" + given.text : std::string());
}

// Called once for each platform option in the line's order, so a later value overwrites an earlier
// one, while a repeated switch changes nothing.
void applyOption(ShowOptions& o, const GivenOption& given)
{
    switch (given.row->id) {
    case Fit: o.fit = true; break;
    case Window: o.window = true; break;
    case Display: o.xDisplay = given.text; break;
    case Monitor: o.monitor = static_cast<int>(given.integer); break;
    case Fps: o.fps = true; break;
    case Saver: o.saver = true; break;
    case Root: o.root = true; break;
    case WindowId: o.windowId = parseWindowId(given.text); break;
    // A cycle of 0 is stored as a value, which keeps "stay on one screen" apart from "not given".
    case Cycle: o.cycleSeconds = given.number; break;
    case Screen: o.firstScreen = static_cast<int>(given.integer); break;
    // --install and --visual end here: they are accepted and leave no trace in the options. --help
    // and --version do too, as parseCommandLine turns them into an action itself.
    default: break;
    }
}

// Where the show appears: --fit, --window, and the foreign window of --root and --window-id
// (those two go together: the daemon's settings dialog gives its preview both).
bool placesTheShow(int id)
{
    return id == Fit || id == Window || id == Saver || id == Root || id == WindowId;
}
bool foreign(int id) { return id == Root || id == WindowId; }

// The first two options of the line that ask for two places of the show; false with the reason.
bool onePlacement(const std::vector<GivenOption>& given, std::string& why)
{
    // Comparing with the first placement alone is enough: whatever passed before is either the
    // same option or, like the first, one of the foreign pair. For --root --window-id=5 --fit the
    // second passes and the third is refused, with --root and --fit named.
    const OptionRow* first = nullptr;
    for (const GivenOption& g : given) {
        const int id = g.row->id;
        if (!placesTheShow(id)) continue;
        if (first && first->id != id && !(foreign(first->id) && foreign(id))) {
            why = dashed(*first) + " and " + dashed(*g.row) + " exclude each other";
            return false;
        }
        if (!first) first = g.row;
    }
    return true;
}

// --monitor beside --root or --window-id: the daemon puts each hack's window on its monitor, and
// a hack draws where its window is; --saver covers every monitor. False with the reason, the two
// named in the line's order.
bool noMonitorForHack(const std::vector<GivenOption>& given, std::string& why)
{
    const OptionRow* first = nullptr;
    for (const GivenOption& g : given) {
        const int id = g.row->id;
        if (id != Monitor && !foreign(id) && id != Saver) continue;
        // True when exactly one of the two is --monitor. --root --monitor=1 is refused, while
        // --monitor=1 --monitor=2 passes, as do two screen saver options, whose own conflicts
        // onePlacement has already judged.
        if (first && (first->id == Monitor) != (id == Monitor)) {
            why = dashed(*first) + " and " + dashed(*g.row) + " exclude each other";
            return false;
        }
        if (!first) first = g.row;
    }
    return true;
}

}  // namespace

std::optional<CommandLine> parseCommandLine(std::span<const std::string> args,
                                            const VLR_CMDLINE_INFO& program, std::string& why)
{
    // Each GivenOption points at its row, so this vector has to outlive the options read and must
    // not be changed while they are in use.
    const std::vector<OptionRow> rows = rowsFor(program);
    const std::optional<std::vector<GivenOption>> given = readOptions(rows, args, why);
    if (!given) return std::nullopt;
    CommandLine line;
    for (const GivenOption& g : *given) {
        if (g.row->id >= FirstProgramOption)
            line.programArguments.push_back(programArgument(g));
        else
            applyOption(line.options, g);
    }
    // What comes before --help or --version is read as it stands: two places are refused.
    if (!onePlacement(*given, why) || !noMonitorForHack(*given, why)) return std::nullopt;
    // Reading stops at --help or --version, so looking at the last option is enough. The test for
    // an empty list comes first because back() on an empty vector is undefined.
    if (!given->empty() && given->back().row->endsLine) {
        line.action = given->back().row->id == Help ? CommandLine::Action::Help
                                                    : CommandLine::Action::Version;
        // Returning here skips the check below, so --cycle=5 --help prints the help instead of
        // being refused.
        return line;
    }
    const ShowOptions& o = line.options;
    // Both are tested for being given, not for their value, so --cycle=0 without a screen saver
    // option is refused too. When both are given, the reason names --cycle.
    if (!o.autopilot() && (o.cycleSeconds || o.firstScreen)) {
        why = std::string(o.cycleSeconds ? "--cycle" : "--screen") +
              " goes with --root, --window-id or --saver";
        return std::nullopt;
    }
    if (o.autopilot())
        for (const std::string_view name : unattendedSwitches(program))
            line.programArguments.push_back("--" + std::string(name));
    return line;
}

std::string usageText(const VLR_CMDLINE_INFO& program)
{
    // The rows are a changeable copy because the texts of --root and --saver are replaced below.
    std::vector<OptionRow> rows = rowsFor(program);
    std::string implied;
    // The first name brings the introduction and later ones a space: two switches a and b give ";
    // implies --a --b". With none the text stays empty and the placeholder simply disappears.
    for (const std::string_view name : unattendedSwitches(program))
        implied += (implied.empty() ? "; implies --" : " --") + std::string(name);
    constexpr std::string_view kImplied = "{unattended}";
    // A deque leaves its elements where they are as it grows at the end. In a vector a short
    // string could move and leave an earlier row's view dangling.
    std::deque<std::string> helps;  // the rows' texts, which the rows point into
    for (OptionRow& row : rows) {
        if (row.id != Root && row.id != Saver) continue;
        std::string& help = helps.emplace_back(row.help);
        // Both texts must contain the placeholder: if find came back empty-handed, replace would
        // throw std::out_of_range.
        help.replace(help.find(kImplied), kImplied.size(), implied);
        row.help = help;
    }
    // Building a string from a null pointer is undefined, hence the test. The line break after the
    // description is added only when there is one.
    const std::string about = program.pszAbout ? program.pszAbout : "";
    return "Usage: velloran [OPTION]...\n" + about + (about.empty() ? "" : "\n") +
           "\n"
           "With no option the show is what it always was: full screen at the desktop's\n"
           "own size, drawing as fast as the machine allows, and on a screen that is not\n"
           "800x600 it says so and ends. The options fit it to the desktops of today.\n"
           "\n"
           "Options (one dash or two, and any unambiguous beginning of a name, will do):\n" +
           optionsHelp(rows) +
           "\n"
           "Keys:\n" +
           keysHelp(program, kKeyColumn) +
           "  Alt+F4              end the show, as does closing the window\n"
           "  F11, Alt+Enter      with --fit or --window: the window for full screen, and\n"
           "                      back\n";
}

std::string versionText() { return versionLine("velloran"); }

}  // namespace gfx
