#include "options.h"

#include <charconv>
#include <string_view>

namespace frames {

const char kUsage[] =
    "usage: velloran-frames [--screen N] [--passes P] [--seed S] [--size WxH] --out FILE.png\n"
    "       velloran-frames --sheet FILE.png [--seed S]\n"
    "Runs the show on a screen in memory and writes it as a PNG: screen N (0-7, the number of\n"
    "key presses after the greeting) after P idle passes (1: the first step), time() being S.\n"
    "--sheet writes all eight screens in one labelled picture.\n";

namespace {

template <typename T>
bool parseNumber(std::string_view text, T& value)
{
    if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end;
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

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& why)
{
    Options o;
    bool haveOut = false;
    bool haveSheet = false;
    bool shotOnly = false;  // --screen, --passes or --size given
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        if (name == "--help" || name == "-h") {
            o.mode = Options::Mode::Help;
            return o;
        }
        if (name.rfind("--", 0) != 0) {
            why = "unexpected argument '" + name + "'";
            return std::nullopt;
        }
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            inlineValue = true;
        }
        const bool known = name == "--screen" || name == "--passes" || name == "--seed" ||
                           name == "--size" || name == "--out" || name == "--sheet";
        if (!known) {
            why = "unknown option '" + name + "'";
            return std::nullopt;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                why = name + (name == "--out" || name == "--sheet" ? " needs a file name" : " needs a value");
                return std::nullopt;
            }
            value = args[++i];
        }
        if (name == "--screen") {
            if (!parseNumber(std::string_view(value), o.screen) || o.screen > 7) {
                why = "--screen wants a screen number from 0 to 7, not '" + value + "'";
                return std::nullopt;
            }
            shotOnly = true;
        } else if (name == "--passes") {
            if (!parseNumber(std::string_view(value), o.passes)) {
                why = "--passes wants a count of idle passes (0 or more), not '" + value + "'";
                return std::nullopt;
            }
            shotOnly = true;
        } else if (name == "--seed") {
            if (!parseNumber(std::string_view(value), o.seed)) {
                why = "--seed wants a number (0 or more), not '" + value + "'";
                return std::nullopt;
            }
        } else if (name == "--size") {
            if (!parseSize(value, o.size)) {
                why = "--size wants WIDTHxHEIGHT from 1x1 to 8192x8192, not '" + value + "'";
                return std::nullopt;
            }
            shotOnly = true;
        } else {
            if (value.empty()) {
                why = name + " needs a file name";
                return std::nullopt;
            }
            o.out = value;
            (name == "--out" ? haveOut : haveSheet) = true;
        }
    }
    if (haveOut && haveSheet) {
        why = "give either --out or --sheet, not both";
        return std::nullopt;
    }
    if (haveSheet) {
        if (shotOnly) {
            why = "--sheet takes only --seed (each screen has its own number of passes)";
            return std::nullopt;
        }
        o.mode = Options::Mode::Sheet;
        return o;
    }
    if (!haveOut) {
        why = "missing --out FILE.png";
        return std::nullopt;
    }
    return o;
}

}  // namespace frames
