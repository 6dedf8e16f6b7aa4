// One run of the program itself on a headless display, taking the screen at a chosen moment.
#pragma once

#include <cstdint>
#include <functional>

#include "gfx/display/display.h"

namespace frames {

struct ShotPlan {
    int screen = 0;            // key presses delivered together when the greeting is answered
    std::uint64_t passes = 1;  // idle passes on that screen before the picture
    std::int64_t seed = 1;     // what time() says for the whole run
    gfx::Size size = gfx::kShowScreen;
    // Told the passes done on that screen every few passes, when given.
    std::function<void(std::uint64_t)> progress;
    bool greeting = false;   // the picture is the greeting box over its screen
    bool frameRate = false;  // the frame rate over the picture (velloran --fps)
};

// Runs the program to its end. `take` gets the screen after the planned passes, or, with the box
// over it as a person sees it, the greeting (if planned) or any other box the program shows (its
// caption and text go to stderr). Returns the program's exit code; `taken` tells whether `take` was
// called.
int runProgram(const ShotPlan& plan, const std::function<void(const gfx::Surface&)>& take,
               bool& taken);

// The paced show: pictures at moments of its virtual clock.
struct PacedPlan {
    int screen = 0;
    double speed = 1.0;  // the pace times this
    std::int64_t seed = 1;
    gfx::Size size = gfx::kShowScreen;
    // `count` moments, the i-th `moment(i)` milliseconds after the greeting was answered,
    // ascending: the screen as shown at each.
    std::size_t count = 0;
    std::function<std::uint64_t(std::size_t)> moment;
    // Told the milliseconds gone by every so often, when given.
    std::function<void(std::uint64_t)> progress;
    bool frameRate = false;  // the frame rate over the pictures (velloran --fps)
};

// Runs the program paced (as velloran --paced --speed X) and calls take(i, screen) with what
// the screen shows at moment i, everything due before then drawn; the run ends after the last
// moment, or when `take` returns false. When the program shows another box than the greeting,
// `take` gets that screen once. Returns the program's exit code; `taken` counts the calls of
// `take`.
int runPaced(const PacedPlan& plan,
             const std::function<bool(std::size_t, const gfx::Surface&)>& take, std::size_t& taken);

}  // namespace frames
