#include "options.h"

#include <charconv>
#include <cmath>
#include <set>
#include <utility>
#include <string_view>

namespace frames {

const char kUsage[] =
    "Usage: velloran-frames [--screen N] [--passes P] [--seed S] [--size WxH] --out FILE.png\n"
    "  or:  velloran-frames [--screen N] --paced --seconds T [--speed X] [--seed S] --out FILE.png\n"
    "  or:  velloran-frames --greeting [--size WxH] [--seed S] --out FILE.png\n"
    "  or:  velloran-frames --sheet FILE.png [--seed S]\n"
    "  or:  velloran-frames --gif FILE.gif (--screen N | --sheet) [--seconds T] [--fps F] [--scale S] [--speed X] [--seed S]\n"
    "Runs the show on a screen in memory and writes what it shows: one screen as a PNG, all\n"
    "eight on one labelled sheet, or the paced show as a looping animated GIF.\n"
    "\n"
    "  --screen N     the screen, 0 to 7: key presses after the greeting (default 0)\n"
    "  --passes P     the picture after P idle passes, 0 to 1000000000000 (default 1, the\n"
    "                 first step; 0 shows the greeting's screen)\n"
    "  --paced        the show at the pace of velloran --paced\n"
    "  --seconds T    the picture once the paced show has run T seconds (0 to 86400, in steps\n"
    "                 of 0.001; implies --paced); with --gif the animation's length (default 10)\n"
    "  --speed X      the pace times X, 0.1 to 100 (default 1; implies --paced)\n"
    "  --seed S       what time() says for the whole run, 0 or more (default 1)\n"
    "  --size WxH     the screen's size, 1x1 to 8192x8192 (default 800x600; the program shows\n"
    "                 its error box on any other)\n"
    "  --out FILE     the PNG to write; - is standard output\n"
    "  --greeting     the greeting box over its screen, as a person sees it\n"
    "  --sheet FILE   all eight screens on one labelled PNG; with --gif (and no FILE) all\n"
    "                 eight, 4 by 2, in the animation\n"
    "  --gif FILE     an animated GIF of the paced show, one frame every 1/F seconds of the\n"
    "                 show's time, looping; - is standard output\n"
    "  --fps F        the GIF's frames a second, 1 to 50 (default 25)\n"
    "  --scale S      the GIF's size against the screen's, 0.1 to 1 (default 1)\n"
    "  --help         this text\n"
    "\n"
    "A file is written only once the picture is complete, so a failed or interrupted run leaves\n"
    "nothing behind; an existing file keeps its mode, a symbolic link is followed, devices and\n"
    "FIFOs are written directly. While stderr is a terminal it shows the progress.\n"
    "Exit status: 0 written, 1 the run or the writing failed, 2 bad arguments.\n";

namespace {

template <typename T>
bool parseNumber(std::string_view text, T& value)
{
    if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end;
}

// A decimal number from `lo` to `hi`.
bool parseDecimal(std::string_view text, double lo, double hi, double& value)
{
    double v = 0;
    if (!parseNumber(text, v) || !std::isfinite(v) || v < lo || v > hi) return false;
    value = v;
    return true;
}

bool parseSize(std::string_view text, gfx::Size& size)
{
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    int w = 0;
    int h = 0;
    if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h)) return false;
    // Past this the screens would only be memory.
    constexpr int kMax = 8192;
    if (w < 1 || h < 1 || w > kMax || h > kMax) return false;
    size = {w, h};
    return true;
}

enum class Arg : std::uint8_t { None, Required, Optional };

struct Flag {
    std::string_view name;
    Arg arg;
};

constexpr Flag kFlags[] = {
    {"--screen", Arg::Required}, {"--passes", Arg::Required}, {"--paced", Arg::None},
    {"--seconds", Arg::Required}, {"--speed", Arg::Required},  {"--seed", Arg::Required},
    {"--size", Arg::Required},    {"--out", Arg::Required},    {"--sheet", Arg::Optional},
    {"--gif", Arg::Required},     {"--fps", Arg::Required},    {"--scale", Arg::Required},
    {"--greeting", Arg::None},
};

const Flag* findFlag(std::string_view name)
{
    for (const Flag& s : kFlags)
        if (s.name == name) return &s;
    return nullptr;
}

// Applies one option's value; false with the reason.
bool apply(std::string_view name, const std::string& value, Options& o, std::string& why)
{
    const auto refuse = [&](const std::string& wants) {
        why = std::string(name) + " wants " + wants + ", not '" + value + "'";
        return false;
    };
    if (name == "--screen") {
        if (!parseNumber(std::string_view(value), o.screen) || o.screen > 7)
            return refuse("a screen number from 0 to 7");
    } else if (name == "--passes") {
        if (!parseNumber(std::string_view(value), o.passes) || o.passes > kMaxPasses)
            return refuse("a count of idle passes from 0 to " + std::to_string(kMaxPasses));
    } else if (name == "--seconds") {
        double s = 0;
        if (!parseDecimal(value, 0, static_cast<double>(kMaxSeconds), s))
            return refuse("a number of seconds from 0 to " + std::to_string(kMaxSeconds));
        o.ms = static_cast<std::uint64_t>(std::llround(s * 1000));
        o.paced = true;
    } else if (name == "--speed") {
        if (!parseDecimal(value, 0.1, 100, o.speed)) return refuse("a factor from 0.1 to 100");
        o.paced = true;
    } else if (name == "--seed") {
        if (!parseNumber(std::string_view(value), o.seed)) return refuse("a number (0 or more)");
    } else if (name == "--size") {
        if (!parseSize(value, o.size)) return refuse("WIDTHxHEIGHT from 1x1 to 8192x8192");
    } else if (name == "--fps") {
        if (!parseNumber(std::string_view(value), o.fps) || o.fps < 1 || o.fps > 50)
            return refuse("frames a second from 1 to 50");
    } else if (name == "--scale") {
        if (!parseDecimal(value, 0.1, 1, o.scale)) return refuse("a factor from 0.1 to 1");
    } else if (name == "--paced") {
        o.paced = true;
    } else if (name == "--greeting") {
        o.greeting = true;
    } else {  // --out, --gif, --sheet: a file
        if (value.empty()) {
            why = std::string(name) + " needs a file name";
            return false;
        }
        o.out = value;
    }
    return true;
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& why)
{
    Options o;
    std::set<std::string, std::less<>> seen;
    bool sheetFile = false;  // --sheet was given its file
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        if (name == "--help" || name == "-h") {
            o.mode = Options::Mode::Help;
            return o;
        }
        if (name.rfind("--", 0) != 0) {
            why = "unexpected argument '" + name + "'";
            return std::nullopt;
        }
        std::string value;
        bool hasValue = false;
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            hasValue = true;
        }
        const Flag* flag = findFlag(name);
        if (!flag) {
            why = "unknown option '" + name + "'";
            return std::nullopt;
        }
        if (!seen.insert(name).second) {
            why = name + " is given twice";
            return std::nullopt;
        }
        if (flag->arg == Arg::None && hasValue) {
            why = name + " takes no value";
            return std::nullopt;
        }
        // An optional value is the next argument unless that is an option itself.
        const bool nextIsValue = i + 1 < args.size() &&
                                 (flag->arg == Arg::Required || args[i + 1].rfind("--", 0) != 0);
        if (flag->arg != Arg::None && !hasValue && nextIsValue) {
            value = args[++i];
            hasValue = true;
        }
        if (flag->arg == Arg::Required && !hasValue) {
            why = name + (name == "--out" || name == "--gif" ? " needs a file name" : " needs a value");
            return std::nullopt;
        }
        if (flag->arg == Arg::Optional && !hasValue) continue;
        if (name == "--sheet") sheetFile = true;
        if (!apply(name, value, o, why)) return std::nullopt;
    }

    const auto given = [&](std::string_view n) { return seen.contains(n); };
    const auto refuse = [&](std::string reason) {
        why = std::move(reason);
        return std::nullopt;
    };
    o.sheet = given("--sheet");
    if (given("--passes") && given("--seconds")) return refuse("give either --passes or --seconds, not both");
    if (o.greeting) {
        for (const char* n : {"--screen", "--passes", "--paced", "--seconds", "--speed", "--sheet", "--gif"})
            if (given(n)) return refuse("--greeting takes only --size, --seed and --out");
    }
    if (given("--gif")) {
        if (given("--out")) return refuse("give either --out or --gif, not both");
        if (sheetFile) return refuse("with --gif, --sheet takes no file name");
        if (o.sheet && given("--screen")) return refuse("give either --screen or --sheet with --gif, not both");
        for (const char* n : {"--passes", "--size"})
            if (given(n)) return refuse(std::string("--gif takes no ") + n + " (it shows the paced show at 800x600)");
        if (!o.ms) o.ms = kDefaultGifMs;
        o.paced = true;
        o.mode = Options::Mode::Gif;
        return o;
    }
    for (const char* n : {"--fps", "--scale"})
        if (given(n)) return refuse(std::string(n) + " goes with --gif");
    if (o.sheet) {
        if (given("--out") && sheetFile) return refuse("give either --out or --sheet, not both");
        for (const char* n : {"--screen", "--passes", "--size", "--paced", "--seconds", "--speed"})
            if (given(n)) return refuse("--sheet takes only --seed (each screen has its own number of passes)");
        if (o.out.empty()) return refuse("--sheet needs a file name");
        o.mode = Options::Mode::Sheet;
        return o;
    }
    if (!given("--out")) return refuse("missing --out FILE.png");
    if (o.paced && !o.ms) return refuse("--paced needs --seconds T (the picture after T seconds of the paced show)");
    return o;
}

}  // namespace frames
