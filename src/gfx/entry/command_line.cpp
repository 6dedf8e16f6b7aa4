#include "gfx/entry/command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "gfx/sdl/window_id.h"

#ifndef VELLORAN_VERSION
#define VELLORAN_VERSION "unknown"
#endif

namespace gfx {
namespace {

// Options of the groups are alternatives: two of them on one line are refused, but for the two
// that name a foreign window (the daemon's settings dialog gives its preview both).
enum class Group { None, Placement, Foreign };

struct OptionSpec {
    std::string_view name;   // without the leading "--"
    std::string_view value;  // what the value is called in the usage; empty: takes none
    std::string_view help;   // one or more lines, wrapped for the usage
    Group group = Group::None;
    // Applies the option; false, with a reason in `why`, when the value is malformed. Null for
    // --help and --version, which end the reading.
    bool (*apply)(ShowOptions& o, std::string_view value, std::string& why) = nullptr;
    CommandLine::Action action = CommandLine::Action::Run;
};

template <typename T>
bool parseNumber(std::string_view text, T& value)
{
    // from_chars takes neither a plus nor spaces; a minus would only give out-of-range values.
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end;
}

// A decimal number as from_chars reads one (no sign but a minus, no blanks, no hex, inf or nan),
// read by strtod: from_chars of a double is missing from the WebAssembly build's standard
// library. The program sets no locale, so the point is '.'.
bool parseNumber(std::string_view text, double& value)
{
    if (text.empty()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool exponentSign = c == '+' && i > 0 && (text[i - 1] == 'e' || text[i - 1] == 'E');
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != 'e' && c != 'E' &&
            c != '-' && !exponentSign)
            return false;
    }
    const std::string copy(text);
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size();
}

bool applyFit(ShowOptions& o, std::string_view, std::string&)
{
    o.fit = true;
    return true;
}

bool applyWindow(ShowOptions& o, std::string_view, std::string&)
{
    o.window = true;
    return true;
}

bool applyDisplay(ShowOptions& o, std::string_view value, std::string& why)
{
    int n = -1;
    if (!parseNumber(value, n) || n < 0 || n > kMaxDisplayIndex) {
        why = "--display wants a monitor number from 0 to " + std::to_string(kMaxDisplayIndex) +
              ", not '" + std::string(value) + "'";
        return false;
    }
    o.display = n;
    return true;
}

bool applyRoot(ShowOptions& o, std::string_view, std::string&)
{
    o.root = true;
    return true;
}

bool applyWindowId(ShowOptions& o, std::string_view value, std::string& why)
{
    o.windowId = parseWindowId(value);
    if (!o.windowId) why = "--window-id wants an X window id, decimal or 0x hex, not '" + std::string(value) + "'";
    return o.windowId.has_value();
}

bool applyCycle(ShowOptions& o, std::string_view value, std::string& why)
{
    double s = -1;
    if (!parseNumber(value, s) || !(s >= 0 && s <= kMaxCycleSeconds)) {
        why = "--cycle wants seconds from 0 to 86400, not '" + std::string(value) + "'";
        return false;
    }
    o.cycleSeconds = s;
    return true;
}

bool applyScreen(ShowOptions& o, std::string_view value, std::string& why)
{
    int n = -1;
    if (!parseNumber(value, n) || n < 0 || n > kLastScreen) {
        why = "--screen wants a screen number from 0 to 7, not '" + std::string(value) + "'";
        return false;
    }
    o.firstScreen = n;
    return true;
}

bool applyPaced(ShowOptions& o, std::string_view, std::string&)
{
    o.paced = true;
    return true;
}

bool applySpeed(ShowOptions& o, std::string_view value, std::string& why)
{
    double x = 0;
    // The comparison also refuses NaN.
    if (!parseNumber(value, x) || !(x >= kMinSpeed && x <= kMaxSpeed)) {
        why = "--speed wants a number from 0.1 to 100, not '" + std::string(value) + "'";
        return false;
    }
    o.speed = x;
    o.paced = true;
    return true;
}

const std::array kOptions = {
    OptionSpec{"fit", "",
               "full screen, the 800x600 show scaled to the largest size\n"
               "that fits, its shape kept, black around it",
               Group::Placement, applyFit},
    OptionSpec{"window", "",
               "in an ordinary window (800x600 to start, or as large as\n"
               "fits), the show scaled to fill it as it is resized",
               Group::Placement, applyWindow},
    OptionSpec{"display", "N",
               "the monitor to show on, 0 being the first; the primary\n"
               "one by default",
               Group::None, applyDisplay},
    OptionSpec{"paced", "",
               "give the screens that have no pace of their own one that a\n"
               "person can follow, so that the processor mostly sleeps",
               Group::None, applyPaced},
    OptionSpec{"speed", "X",
               "the pace times X, from 0.1 to 100 (implies --paced)",
               Group::None, applySpeed},
    OptionSpec{"root", "",
               "as a screen saver's hack: into the window that the\n"
               "daemon names in XSCREENSAVER_WINDOW, else the root\n"
               "window; the show scaled to it, no greeting, paced, the\n"
               "screens in turn",
               Group::Foreign, applyRoot},
    OptionSpec{"window-id", "ID",
               "as --root, into the X window ID (decimal or 0x hex)",
               Group::Foreign, applyWindowId},
    OptionSpec{"cycle", "S",
               "with --root or --window-id: the next screen every S\n"
               "seconds (30 by default; 0 stays on one)",
               Group::None, applyCycle},
    OptionSpec{"screen", "N",
               "with --root or --window-id: start on screen N, 0 to 7",
               Group::None, applyScreen},
    OptionSpec{"help", "", "print this help and exit", Group::None, nullptr,
               CommandLine::Action::Help},
    OptionSpec{"version", "", "print the version and exit", Group::None, nullptr,
               CommandLine::Action::Version},
};

const OptionSpec* findOption(std::string_view name)
{
    for (const OptionSpec& option : kOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

}  // namespace

std::optional<CommandLine> parseCommandLine(std::span<const std::string> args, std::string& why)
{
    CommandLine line;
    const OptionSpec* placement = nullptr;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg.size() <= 2 || !arg.starts_with("--")) {
            why = arg.starts_with("-") ? "unknown option '" + std::string(arg) + "'"
                                       : "unexpected argument '" + std::string(arg) + "'";
            return std::nullopt;
        }
        std::string_view name = arg.substr(2);
        std::optional<std::string_view> value;
        if (const auto eq = name.find('='); eq != std::string_view::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const OptionSpec* option = findOption(name);
        if (!option) {
            why = "unknown option '--" + std::string(name) + "'";
            return std::nullopt;
        }
        const std::string dashed = "--" + std::string(name);
        if (option->value.empty()) {
            if (value) {
                why = dashed + " takes no value";
                return std::nullopt;
            }
        } else if (!value) {
            if (i + 1 >= args.size()) {
                why = dashed + " needs a value";
                return std::nullopt;
            }
            value = args[++i];
        }
        if (!option->apply) {
            line.action = option->action;
            return line;
        }
        if (option->group != Group::None) {
            if (placement && placement != option &&
                !(placement->group == Group::Foreign && option->group == Group::Foreign)) {
                why = "--" + std::string(placement->name) + " and " + dashed + " exclude each other";
                return std::nullopt;
            }
            placement = option;
        }
        if (!option->apply(line.options, value.value_or(std::string_view{}), why)) return std::nullopt;
    }
    const ShowOptions& o = line.options;
    if (!o.unattended() && (o.cycleSeconds || o.firstScreen)) {
        why = std::string(o.cycleSeconds ? "--cycle" : "--screen") + " goes with --root or --window-id";
        return std::nullopt;
    }
    return line;
}

std::string usageText()
{
    std::string text =
        "Usage: velloran [OPTION]...\n"
        "Eight animated screens of pixel trails, balls, bubbles, leaves and colour,\n"
        "made for an 800x600 screen.\n"
        "\n"
        "With no option the show is what it always was: full screen at the desktop's\n"
        "own size, drawing as fast as the machine allows, and on a screen that is not\n"
        "800x600 it says so and ends. The options fit it to the desktops of today.\n"
        "\n"
        "Options:\n";
    constexpr std::size_t kHelpColumn = 22;  // past the longest option and its value
    for (const OptionSpec& option : kOptions) {
        std::string head = "      --" + std::string(option.name);
        if (!option.value.empty()) head += "=" + std::string(option.value);
        head.resize(std::max(head.size() + 2, kHelpColumn), ' ');
        text += head;
        std::string_view help = option.help;
        for (bool first = true; !help.empty(); first = false) {
            const auto nl = help.find('\n');
            if (!first) text += std::string(kHelpColumn, ' ');
            text += help.substr(0, nl);
            text += '\n';
            help = nl == std::string_view::npos ? std::string_view{} : help.substr(nl + 1);
        }
    }
    text +=
        "\n"
        "Keys:\n"
        "  any key             the next screen; after the eighth, the first again\n"
        "  Esc                 end the show\n"
        "  Alt+F4              end the show, as does closing the window\n";
    return text;
}

std::string versionText() { return std::string("velloran ") + VELLORAN_VERSION + "\n"; }

}  // namespace gfx
