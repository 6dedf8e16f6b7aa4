// The page's screen: a Display on a canvas of the browser, built with emscripten. The program's
// blocking calls hand the page back to the browser (Asyncify) at least once a display frame.
#pragma once

#include <memory>
#include <string_view>

#include "gfx/display/display.h"

namespace gfx {

// Draws on the page's canvas with the id "screen", 800x600, and takes the page's keys and the
// canvas's clicks.
std::unique_ptr<Display> openWebDisplay();

// A line of text under the screen, also on the browser's console; empty clears it.
void sayOnPage(std::string_view text);

// The program has ended: the page says so and offers to start again.
void tellPageShowEnded(int status);

}  // namespace gfx
