// One run of the program itself on a headless display, taking the screen at a chosen moment.
#pragma once

#include <cstdint>
#include <functional>

#include "gfx/surface.h"

namespace frames {

struct ShotPlan {
    int screen = 0;            // key presses delivered together when the greeting is answered
    std::uint64_t passes = 1;  // idle passes on that screen before the picture
    std::int64_t seed = 1;     // what time() says for the whole run
    gfx::Size size{800, 600};
    // Told the passes done on that screen every few passes, when given.
    std::function<void(std::uint64_t)> progress;
};

// Runs the program to its end. `take` gets the screen after the planned passes, or, when the
// program shows another box than the greeting, while that box is open (its caption and text go
// to stderr). Returns the program's exit code; `taken` tells whether `take` was called.
int runProgram(const ShotPlan& plan, const std::function<void(const gfx::Surface&)>& take,
               bool& taken);

}  // namespace frames
