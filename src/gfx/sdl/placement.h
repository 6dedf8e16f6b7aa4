// Where the show's window goes and what it is to the window manager: over a head of the desktop
// (the primary one unless told), full screen where the window manager can be asked for that, or
// an ordinary window on the head's work area at the desktop's scale; a window that is not the
// show's own (a hack's) taken as it is. F11 and Alt+Enter switch a placed show between its
// window and full screen. The window is made here and lives as long as this does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/display/display.h"
#include "gfx/pixels/surface.h"
#include "gfx/sdl/sdl_options.h"
#include "gfx/sdl/x_probe.h"

struct SDL_Window;

namespace gfx::sdl {

class Connection;
class XHeadWatch;
struct SdlOutput;

// Of `heads`, the one that holds most of `window`; `primary` where none holds any of it.
[[nodiscard]] std::size_t headUnder(const std::vector<Rect>& heads, const Rect& window,
                                    std::size_t primary);

class Placement {
public:
    using Kind = SdlDisplayOptions::Placement;

    Placement();
    ~Placement();
    Placement(const Placement&) = delete;
    Placement& operator=(const Placement&) = delete;

    // The head the show goes on and what the desktop says of it: those of the X screen that
    // DISPLAY names (`x`). `wanted`: which head; the primary one
    // when not given. False, with the reason, when there is none of that number.
    bool chooseHead(const Connection& connection, const std::optional<XScreen>& x,
                    std::optional<int> wanted, std::string& whyNot);
    // The window, hidden until the program shows its own: made over the head (or as an
    // ordinary window), or the foreign one that `options.into` names taken. False with the
    // reason.
    bool openWindow(const Connection& connection, const SdlDisplayOptions& options,
                    std::string& whyNot);

    [[nodiscard]] SDL_Window* window() const { return window_; }
    // Drawing into a window that is not ours, scaled as --fit.
    [[nodiscard]] bool foreign() const { return foreign_; }
    // The program's screen: the head's size as the original had it, or 800x600 shown scaled.
    [[nodiscard]] Size screenSize() const;
    // The head's frames a second; the display's default where it says none (Xvfb).
    [[nodiscard]] int refreshRate() const { return hz_; }

    // F11 and Alt+Enter (not repeated), where an option placed the show.
    [[nodiscard]] bool switches(const InputEvent& input) const;
    // Window <-> full screen.
    void switchPlacement();
    // A fitted show on X whose head has gone (RandR's monitors changed) is fitted again to the
    // head it then lies on most; cheap when nothing changed. Called after the events are pumped.
    void followHeads();

    // The program shows its window: title, icon, stacking (an ordinary window stays one), and
    // the window mapped and raised. A foreign window stays as its owner has it.
    void show(const WindowInfo& info);
    void hide();

private:
    [[nodiscard]] bool fullScreenAsked() const { return fullScreenState_ && kind_ != Kind::Window; }
    // Asks the window manager for the full-screen state (on X without SDL, which would wait
    // for the answer), or out of it.
    void askFullScreen(bool fullScreen);
    // Takes `head` (number `index`) of the desktop, what SDL's `outputs` say of it (its work
    // area, the output that shows it) and what the window manager can do there; that output.
    const SdlOutput* takeHead(const Rect& head, std::size_t index,
                              const std::vector<SdlOutput>& outputs);
    // The fitted window over the head: full screen where the window manager does that, else
    // moved and sized to it.
    void coverHead();
    // Where the window's inside is, in root coordinates.
    [[nodiscard]] Rect windowRect() const;
    [[nodiscard]] std::uint32_t windowFlags() const;
    [[nodiscard]] Rect ordinaryWindow() const;

    Kind kind_ = Kind::Desktop;
    bool foreign_ = false;
    int xScreen_ = 0;          // the X screen of the window
    Rect head_;                // the head of the desktop the show is on
    int headIndex_ = 0;        // its number among the heads (Xinerama's on X)
    bool spansHeads_ = false;  // the window manager makes it full screen on the head it is told
    Rect workArea_;            // the part of it that panels leave free
    Rect windowed_;            // where the ordinary window was when it last went full screen
    int scale_ = 1;            // the desktop's scale for ordinary windows
    int hz_ = kDefaultRefreshRate;
    bool fullScreenState_ = false;  // the window manager can be asked to make it full screen
    SDL_Window* window_ = nullptr;
    std::unique_ptr<XHeadWatch> watch_;  // --fit on X: the heads followed
};

}  // namespace gfx::sdl
