// The real screen: a Display on SDL2 (X11 or Wayland). SDL's headers stay inside the SDL
// display's .cpp files.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gfx/display/display.h"

namespace gfx {

namespace sdl {
class Presenter;
}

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
    bool frameRate = false;  // --fps: the pictures and passes a second drawn over the picture
    // Set, for --root, to where the window is among those the screen-saver daemon makes, one a
    // monitor: its X screen's number plus the index of the head it shows on (0 for a root
    // window), so that the hacks of several monitors can each start on another screen.
    unsigned* place = nullptr;
};

// Opens a head of the desktop (the primary one unless told) with a hidden window covering it;
// nullptr, with the reason in one line in whyNot, when there is no real display to open. Ends
// the program when the display does not answer or a signal asks it to end meanwhile; throws
// std::bad_alloc when memory runs out.
std::unique_ptr<Display> openSdlDisplay(std::string& whyNot, const SdlDisplayOptions& options = {});

// The display with no window and no SDL video, its screen of `size` shown through `presenter`:
// what the display hands whatever shows its picture, for the tests.
std::unique_ptr<Display> sdlDisplayPresentingThrough(std::unique_ptr<sdl::Presenter> presenter,
                                                     Size size, SdlPresentStats* stats = nullptr);

}  // namespace gfx
