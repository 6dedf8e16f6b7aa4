// The program's screen and its presents, paced to the display's frames: a present asked for
// sooner than a frame after the last is left to the next frame (which the idle passes and the
// waits bring), and a present sends only the rows the drawing calls marked. What the window
// shows is the screen with the open message box over it and, for --fps, the frame rate over
// both. Two moments are shown at once instead: what was drawn before a key when the key is
// handed out, and the first drawing after it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "gfx/box/modal_loop.h"
#include "gfx/display/display.h"
#include "gfx/display/frame_rate.h"
#include "gfx/pixels/changed_rows.h"
#include "gfx/pixels/surface.h"
#include "gfx/sdl/presenter.h"
#include "gfx/sdl/sdl_options.h"

struct SDL_Window;

namespace gfx::sdl {

class Connection;

class FramePresents {
public:
    // `clock`: the display's, for the frame rate's seconds.
    explicit FramePresents(const Clock& clock) : clock_(clock) {}

    // Shows the picture in `window`: into its own pixels where the driver has them
    // (`windowPixels`: X11), else through a texture of SDL's renderer (Wayland). False, with
    // the reason, when neither can be had.
    bool open(SDL_Window* window, bool windowPixels, const Connection& connection,
              std::string& whyNot);
    // No window: shows through `presenter` alone.
    void presentThrough(std::unique_ptr<Presenter> presenter) { presenter_ = std::move(presenter); }
    // The program's screen, of `size`, all black.
    void makeScreen(Size size);
    void countInto(SdlPresentStats* stats) { stats_ = stats; }
    // --fps.
    void showFrameRate() { frameRate_ = std::make_unique<FrameRate>(); }
    [[nodiscard]] const FrameRate* frameRate() const { return frameRate_.get(); }
    // Presents at most `hz` times a second from now on.
    void startPacing(int hz);

    [[nodiscard]] Surface& screen() { return screen_; }
    [[nodiscard]] Size screenSize() const { return screen_.size(); }
    [[nodiscard]] ChangedRows& changes() { return changes_; }
    [[nodiscard]] int refreshRate() const { return hz_; }
    // Performance-counter ticks in a millisecond.
    [[nodiscard]] std::uint64_t ticksPerMs() const { return ticksPerMs_; }

    // An idle pass of the loop went by (--fps counts them).
    void countPass()
    {
        if (frameRate_) frameRate_->countPass();
    }
    // Presents if a frame has passed since the last.
    void present();
    // Presents now, whenever the last was.
    void presentNow();
    // An idle pass read the clock at `now`: presents when a frame is due, keeping to the frame
    // rate on average without catching up on missed frames.
    void atFrame(std::uint64_t now);
    // The window was exposed or resized: all of it, now.
    void repaint();
    // A key is handed out to the program: what was drawn before it is shown now, so that the
    // next drawing is the key's, and that drawing is shown as soon as it comes.
    void showDrawnBeforeKey();
    // Shows the key's drawing once there is some (see above); nothing otherwise.
    void showKeyOnceDrawn()
    {
        if (keyAwaitsDrawing_ && changes_.any()) presentNow();
    }
    // The screen with `box` over it, or the screen alone once the box has closed, now.
    void showBox(const ModalBox* box);

    // Something is left to show, and its frame comes before `deadline` (in ticks).
    [[nodiscard]] bool frameDueWithin(std::uint64_t deadline) const
    {
        return changes_.any() && nextPresent_ < deadline;
    }
    // When the next frame is due, in ticks.
    [[nodiscard]] std::uint64_t nextPresent() const { return nextPresent_; }
    // Milliseconds until then, rounded up; 0 when it is due.
    [[nodiscard]] std::uint32_t msUntilFrame() const;
    // The picture pixel under window position (x, y), for the mouse.
    [[nodiscard]] std::pair<int, int> toPicture(int x, int y) const
    {
        return presenter_ ? presenter_->toPicture(x, y) : std::pair{x, y};
    }

private:
    // The size the picture appears at in the window's pixels.
    [[nodiscard]] Size shownSize() const;

    const Clock& clock_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Presenter> presenter_;
    Surface screen_;
    ChangedRows changes_;    // of screen_, since the last present
    bool boxShown_ = false;  // the last present showed a box over the screen
    BoxOverlay overlay_;     // the open box, over the screen
    std::unique_ptr<FrameRate> frameRate_;
    SdlPresentStats* stats_ = nullptr;

    // Pacing, in performance-counter ticks.
    int hz_ = kDefaultRefreshRate;
    std::uint64_t frameTicks_ = 0;
    std::uint64_t ticksPerMs_ = 0;
    std::uint64_t nextPresent_ = 0;
    // A key was handed out and nothing has been drawn since.
    bool keyAwaitsDrawing_ = false;
};

}  // namespace gfx::sdl
