// The command line of velloran-frames.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/surface.h"

namespace frames {

struct Options {
    enum class Mode : std::uint8_t { Shot, Sheet, Help };
    Mode mode = Mode::Shot;
    int screen = 0;
    std::uint64_t passes = 1;
    std::int64_t seed = 1;
    gfx::Size size{800, 600};
    std::string out;  // the PNG to write (--out, or --sheet's file)
};

extern const char kUsage[];

// The options, or nullopt with a one-line reason in `why`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& why);

}  // namespace frames
