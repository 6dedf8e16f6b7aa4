// The program's screen and its presents, paced to the display's frames: a present asked for
// sooner than a frame after the last is left to the next frame (which the idle passes and the
// waits bring), and a present sends only the rows the drawing calls marked. What the window
// shows is the screen with the open message box over it and, for --fps, the frame rate over
// both. Two moments are shown at once instead: what was drawn before a key when the key is
// handed out, and the first drawing after it. The same for every desktop's display; what shows
// the picture is its Presenter.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "gfx/display/display.h"
#include "gfx/display/display_options.h"
#include "gfx/display/frame_rate.h"
#include "gfx/display/presenter.h"
#include "gfx/pixels/changed_rows.h"
#include "gfx/pixels/surface.h"

namespace gfx {

// What is shown over the screen while it is open (the message box): the picture a person sees
// instead of the screen alone.
class ScreenOverlay {
public:
    [[nodiscard]] virtual const Surface& over(const Surface& screen) = 0;

protected:
    ~ScreenOverlay() = default;
};

// The monotonic clock the presents are paced by, in ticks (nanoseconds); the displays' waits
// read it too.
[[nodiscard]] std::uint64_t paceTicks();
inline constexpr std::uint64_t kPaceTicksPerMs = 1'000'000;

class PacedPresents {
public:
    // `clock`: the display's, for the frame rate's seconds.
    explicit PacedPresents(const Clock& clock) : clock_(clock) {}

    // Shows through `presenter` from now on.
    void presentThrough(std::unique_ptr<Presenter> presenter) { presenter_ = std::move(presenter); }
    [[nodiscard]] Presenter* presenter() const { return presenter_.get(); }
    // The program's screen, of `size`, all black.
    void makeScreen(Size size);
    void countInto(PresentStats* stats) { stats_ = stats; }
    // --fps.
    void showFrameRate() { frameRate_ = std::make_unique<FrameRate>(); }
    [[nodiscard]] const FrameRate* frameRate() const { return frameRate_.get(); }
    // Presents at most `hz` times a second from now on.
    void startPacing(int hz);

    [[nodiscard]] Surface& screen() { return screen_; }
    [[nodiscard]] Size screenSize() const { return screen_.size(); }
    [[nodiscard]] ChangedRows& changes() { return changes_; }
    [[nodiscard]] int refreshRate() const { return hz_; }
    // Ticks in a millisecond.
    [[nodiscard]] static constexpr std::uint64_t ticksPerMs() { return kPaceTicksPerMs; }

    // An idle pass of the loop went by (--fps counts them).
    void countPass()
    {
        if (frameRate_) frameRate_->countPass();
    }
    // Presents if a frame has passed since the last.
    void present();
    // Presents now, whenever the last was (later, where the window takes none yet).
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
    // The screen with `overlay` over it, or the screen alone once it has gone (null), now.
    void showOverlay(ScreenOverlay* overlay);

    // Something is left to show, the window takes it, and its frame comes before `deadline`
    // (in ticks).
    [[nodiscard]] bool frameDueWithin(std::uint64_t deadline) const
    {
        return changes_.any() && nextPresent_ < deadline && (!presenter_ || presenter_->ready());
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
    std::unique_ptr<Presenter> presenter_;
    Surface screen_;
    ChangedRows changes_;               // of screen_, since the last present
    bool overlaid_ = false;             // the last present showed the overlay
    ScreenOverlay* overlay_ = nullptr;  // the open box, over the screen
    std::unique_ptr<FrameRate> frameRate_;
    PresentStats* stats_ = nullptr;

    // Pacing, in ticks.
    int hz_ = kDefaultRefreshRate;
    std::uint64_t frameTicks_ = 0;
    std::uint64_t nextPresent_ = 0;
    // A key was handed out and nothing has been drawn since.
    bool keyAwaitsDrawing_ = false;
};

}  // namespace gfx
