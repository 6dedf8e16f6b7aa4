// velloran-frames of the WebAssembly build, run under node: the same run of the program on the
// headless display as the native tool's, its screen written as PNG, so that the two builds'
// pictures can be compared pixel for pixel.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "options.h"
#include "program_shot.h"

namespace {

void complain(const std::string& what)
{
    std::fprintf(stderr, "velloran-frames (wasm): %s\n", what.c_str());
}

constexpr const char kUsage[] =
    "Usage: node --no-experimental-fetch velloran-frames.js [--screen N] [--passes P] [--seed S]\n"
    "         [--size WxH] --out FILE.png\n"
    "  or:  node --no-experimental-fetch velloran-frames.js --greeting [--seed S] --out FILE.png\n"
    "Screen N after P idle passes, or the greeting box over its screen, time() being S, as the\n"
    "native velloran-frames makes it; its options are read as the native tool reads them.\n";

// The native tool's options, of which this build makes the single pictures.
std::optional<frames::Options> parseOptions(const std::vector<std::string>& args, std::string& why)
{
    // Qualified, as the plain name would find this function and call it again without end.
    std::optional<frames::Options> o = frames::parseOptions(args, why);
    if (!o) return o;
    using Mode = frames::Options::Mode;
    // Help is let through first, since the test for a single picture below would refuse it.
    if (o->mode == Mode::Help) return o;
    // The plan in main has no place for a pace or a desktop, and main hands the name to
    // stb_image_write as a file's, so "-" would not mean standard output.
    if (o->mode != Mode::Shot || o->paced || o->desktop || o->out == "-") {
        why = "this build makes only single pictures into a file (--help says which)";
        return std::nullopt;
    }
    return o;
}

// The screen as 8-bit RGB rows, what stb_image_write takes.
std::vector<unsigned char> rgbOf(const gfx::Surface& screen)
{
    std::vector<unsigned char> rgb;
    // The cast comes first so that the whole product is taken in size_t; 640 by 480 reserves
    // 921600 bytes.
    rgb.reserve(static_cast<std::size_t>(screen.width()) * screen.height() * 3);
    for (int y = 0; y < screen.height(); ++y) {
        for (const gfx::Pixel p : screen.row32(y)) {
            // Each cast keeps the low eight bits: 0x123456 gives 0x12, 0x34, 0x56.
            rgb.push_back(static_cast<unsigned char>(p >> 16));
            rgb.push_back(static_cast<unsigned char>(p >> 8));
            rgb.push_back(static_cast<unsigned char>(p));
        }
    }
    return rgb;
}

}  // namespace

// Returns 2 for options it can't use, 1 for a run or a write that failed, and 0 for help or a
// written picture.
int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string why;
    const auto options = parseOptions(args, why);
    if (!options) {
        complain(why);
        return 2;
    }
    if (options->mode == frames::Options::Mode::Help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const frames::ShotPlan plan{.screen = options->screen,
                                .passes = options->passes,
                                .seed = options->seed,
                                .size = options->size,
                                .greeting = options->greeting};
    std::vector<unsigned char> rgb;
    gfx::Size size{};
    bool taken = false;
    const int status = frames::runProgram(
        plan,
        [&](const gfx::Surface& screen) {
            // The first picture is kept, rgb being empty until then. It is written only after the
            // run, so a failed run leaves the output file untouched.
            if (!rgb.empty()) return;
            rgb = rgbOf(screen);
            size = screen.size();
        },
        taken);
    // Tested before the status, so an early end is reported as such even when the status is not 0
    // either.
    if (!taken) {
        complain("the program ended before the picture was due");
        return 1;
    }
    if (status != 0) {
        complain("the program ended with status " + std::to_string(status));
        return 1;
    }
    // The rows are packed at three bytes a pixel, so the stride is width * 3; a result of 0 means
    // failure.
    if (!stbi_write_png(options->out.c_str(), size.width, size.height, 3, rgb.data(),
                        size.width * 3)) {
        complain("cannot write '" + options->out + "'");
        return 1;
    }
    return 0;
}
