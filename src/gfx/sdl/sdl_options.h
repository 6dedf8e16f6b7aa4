// What the SDL display is asked for when it opens: which head, how the show is placed on it, a
// window that is not the program's to draw into, and what its presents did, for benchmarks.
#pragma once

#include <cstdint>
#include <optional>

namespace gfx {

// An X window that is not the program's, to draw into instead of a window of its own.
struct ForeignWindow {
    bool root = false;     // --root: the screen saver's window, else the root window
    unsigned long id = 0;  // --window-id, when not root
};

// What the display's presents did, for benchmarks; counted while the display lives.
struct SdlPresentStats {
    std::uint64_t presents = 0;  // presents the window took (one it refused is tried again)
    std::uint64_t sent = 0;      // those that found changed pixels and sent them to the window
};

struct SdlDisplayOptions {
    std::optional<int> head;  // which head of the desktop; the primary one when not given
    // Desktop: full screen, the program's screen as large as the head (the original).
    // Fit: full screen, the program's screen 800x600, scaled to fit the head.
    // Window: an ordinary window, the program's screen 800x600 scaled to fit its inside.
    enum class Placement { Desktop, Fit, Window };
    Placement placement = Placement::Desktop;
    // Draw into this window instead, the show's 800x600 screen scaled to it.
    std::optional<ForeignWindow> into;
    SdlPresentStats* stats = nullptr;  // counted into when given
    bool frameRate = false;      // --fps: the pictures and passes a second drawn over the picture
    bool watchPresence = false;  // --saver: pointer moves and touches are input too
    // Set, for --root, to where the window is among those the screen-saver daemon makes, one a
    // monitor: its X screen's number plus the index of the head it shows on (0 for a root
    // window), so that the hacks of several monitors can each start on another screen.
    unsigned* place = nullptr;
};

}  // namespace gfx
