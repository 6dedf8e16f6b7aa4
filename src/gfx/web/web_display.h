// The page's screen: a Display on a canvas of the browser, built with emscripten. The program's
// blocking calls hand the page back to the browser (Asyncify) at least once a display frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "gfx/display/display.h"

namespace gfx {

// What the page's address asks of a run besides the pace: a start on a later screen, a fixed
// seed and a picture held after a number of passes, so that a run can be compared with the
// same run of velloran-frames.
struct PageRun {
    unsigned firstKeys = 0;                  // key presses given when the first box is answered
    std::optional<std::int64_t> seed;        // what time() says all through the run
    std::optional<std::uint64_t> holdAfter;  // passes after the first box; then the page holds
};

// Draws on the page's canvas with the id "screen", 800x600, and takes the page's keys, the
// canvas's clicks and taps, and the page's controls.
std::unique_ptr<Display> openWebDisplay(const PageRun& run = {});

// A line of text under the screen, also on the browser's console; empty clears it.
void sayOnPage(std::string_view text);

// The program has ended: the page says so and offers to start again.
void tellPageShowEnded(int status);

}  // namespace gfx
