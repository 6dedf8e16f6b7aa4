// What the SDL display is asked for when it opens beyond what every desktop's display is: a
// window that is not the program's to draw into, and where it is among the screen saver's.
#pragma once

#include "gfx/display/display_options.h"

namespace gfx {

// An X window that is not the program's, to draw into instead of a window of its own.
struct ForeignWindow {
    bool root = false;     // --root: the screen saver's window, else the root window
    unsigned long id = 0;  // --window-id, when not root
};

struct SdlDisplayOptions : DisplayOptions {
    // Draw into this window instead, the show's 800x600 screen scaled to it.
    std::optional<ForeignWindow> into;
    // Set, for --root, to where the window is among those the screen-saver daemon makes, one a
    // monitor: its X screen's number plus the index of the head it shows on (0 for a root
    // window), so that the hacks of several monitors can each start on another screen.
    unsigned* place = nullptr;
};

}  // namespace gfx
