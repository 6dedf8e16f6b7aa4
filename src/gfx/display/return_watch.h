// Whether the person has come back to an unattended show (velloran --saver), as the screen-saver
// daemon judges it: any key, mouse button or touch, or the pointer moved by 10 pixels or more
// within a second. Less than that is the desk being bumped or a mouse that twitches, which the
// daemon's documentation (its pointerHysteresis, 10 pixels a second by default) ignores too.
#pragma once

#include <cstdint>

#include "gfx/display/display.h"

namespace gfx {

class ReturnWatch {
public:
    static constexpr int kPointerPixels = 10;
    static constexpr std::uint64_t kPointerWindowMs = 1000;

    // `input` arrived at `nowMs`: true when it says that somebody is there.
    [[nodiscard]] bool cameBack(const InputEvent& input, std::uint64_t nowMs);

private:
    // Where the pointer was at the start of the second its moves are measured in, and where it
    // was last.
    bool known_ = false;
    int x_ = 0;
    int y_ = 0;
    std::uint64_t since_ = 0;
    int lastX_ = 0;
    int lastY_ = 0;
};

}  // namespace gfx
