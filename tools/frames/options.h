// The command line of velloran-frames.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/display/display.h"

namespace frames {

// Far beyond any run a person would wait for (screen 4 would take some twenty years), and far
// below where a count of passes could wrap.
constexpr std::uint64_t kMaxPasses = 1'000'000'000'000;
constexpr std::uint64_t kMaxSeconds = 86'400;

struct Options {
    enum class Mode : std::uint8_t { Shot, Sheet, Gif, Help, Version };
    Mode mode = Mode::Shot;
    int screen = 0;
    std::uint64_t passes = 1;
    bool paced = false;               // --paced, --seconds or --speed
    std::optional<std::uint64_t> ms;  // --seconds, in milliseconds of the virtual clock
    double speed = 1.0;
    std::int64_t seed = 1;
    gfx::Size size = gfx::kShowScreen;  // the screen the program measures
    std::optional<gfx::Size> desktop;   // the desktop that the --fit show fills
    bool sheet = false;                 // all eight screens (--sheet, also with --gif)
    bool greeting = false;              // the greeting box over its screen
    bool withFps = false;               // the frame rate over the picture
    int fps = 25;
    double scale = 1.0;
    std::string out;  // the file to write ("-": standard output)
    bool operator==(const Options&) const = default;
};

// The animation's length when --gif is given no --seconds.
constexpr std::uint64_t kDefaultGifMs = 10'000;

// What --help prints, the options' part made from the table that parseOptions reads.
std::string usageText();
// What --version prints.
std::string versionText();

// The options (one dash or two, unique prefixes, as velloran's), or nullopt with a one-line
// reason in `why`. Of an option given twice the last counts, as in velloran.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& why);

}  // namespace frames
