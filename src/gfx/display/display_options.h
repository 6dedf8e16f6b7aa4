// What a desktop's display is asked for when it opens, whichever one it is: which head, how the
// show is placed on it, --fps, and what its presents did, for benchmarks.
#pragma once

#include <cstdint>
#include <optional>

namespace gfx {

// What a display's presents did, for benchmarks; counted while the display lives.
struct PresentStats {
    std::uint64_t presents = 0;  // presents the window took (one it refused is tried again)
    std::uint64_t sent = 0;      // those that found changed pixels and sent them to the window
};

struct DisplayOptions {
    std::optional<int> head;  // which head of the desktop; the primary one when not given
    // Desktop: full screen, the program's screen as large as the head (the original).
    // Fit: full screen, the program's screen 800x600, scaled to fit the head.
    // Window: an ordinary window, the program's screen 800x600 scaled to fit its inside.
    enum class Placement { Desktop, Fit, Window };
    Placement placement = Placement::Desktop;
    PresentStats* stats = nullptr;  // counted into when given
    bool frameRate = false;      // --fps: the pictures and passes a second drawn over the picture
    bool watchPresence = false;  // --saver: pointer moves and touches are input too
};

}  // namespace gfx
