// velloran-frames of the WebAssembly build, run under node: the same run of the program on the
// headless display as the native tool's, its screen written as PNG, so that the two builds'
// pictures can be compared pixel for pixel.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "program_shot.h"

namespace {

void complain(const std::string& what)
{
    std::fprintf(stderr, "velloran-frames (wasm): %s\n", what.c_str());
}

constexpr const char kUsage[] =
    "usage: node --no-experimental-fetch velloran-frames.js [--screen N] [--passes P] [--seed S]\n"
    "       --out FILE.png\n"
    "       node --no-experimental-fetch velloran-frames.js --greeting [--seed S] --out FILE.png\n"
    "Screen N (0-7) after P idle passes, or the greeting box over its screen, time() being S,\n"
    "as the native velloran-frames makes it.\n";

struct Options {
    frames::ShotPlan plan;
    std::string out;
};

template <typename T>
bool parseNumber(std::string_view text, T& value)
{
    if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// The native tool's single-screen options, each but --greeting followed by its value.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& why)
{
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--greeting") {
            o.plan.greeting = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            why = name + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        bool ok = true;
        if (name == "--screen") ok = parseNumber(value, o.plan.screen) && o.plan.screen <= 7;
        else if (name == "--passes") ok = parseNumber(value, o.plan.passes);
        else if (name == "--seed") ok = parseNumber(value, o.plan.seed);
        else if (name == "--out") o.out = value;
        else {
            why = "unknown option '" + name + "'";
            return std::nullopt;
        }
        if (!ok) {
            why = "bad value '" + value + "' for " + name;
            return std::nullopt;
        }
    }
    if (o.out.empty()) {
        why = "missing --out FILE.png";
        return std::nullopt;
    }
    return o;
}

// The screen as 8-bit RGB rows, what stb_image_write takes.
std::vector<unsigned char> rgbOf(const gfx::Surface& screen)
{
    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<std::size_t>(screen.width()) * screen.height() * 3);
    for (int y = 0; y < screen.height(); ++y) {
        for (const gfx::Pixel p : screen.row32(y)) {
            rgb.push_back(static_cast<unsigned char>(p >> 16));
            rgb.push_back(static_cast<unsigned char>(p >> 8));
            rgb.push_back(static_cast<unsigned char>(p));
        }
    }
    return rgb;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::string why;
    const auto options = parseOptions(args, why);
    if (!options) {
        complain(why);
        return 2;
    }
    std::vector<unsigned char> rgb;
    gfx::Size size{};
    bool taken = false;
    const int status = frames::runProgram(
        options->plan,
        [&](const gfx::Surface& screen) {
            if (!rgb.empty()) return;
            rgb = rgbOf(screen);
            size = screen.size();
        },
        taken);
    if (!taken) {
        complain("the program ended before the picture was due");
        return 1;
    }
    if (status != 0) {
        complain("the program ended with status " + std::to_string(status));
        return 1;
    }
    if (!stbi_write_png(options->out.c_str(), size.width, size.height, 3, rgb.data(),
                        size.width * 3)) {
        complain("cannot write '" + options->out + "'");
        return 1;
    }
    return 0;
}
