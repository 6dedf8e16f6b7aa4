#include "gfx/display/paced_presents.h"

#include <chrono>

#include "gfx/pixels/scaler.h"

namespace gfx {

std::uint64_t paceTicks()
{
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

void PacedPresents::makeScreen(Size size)
{
    screen_ = Surface(size.width, size.height, PixelFormat::Xrgb32);
    changes_ = ChangedRows(screen_.height());
}

void PacedPresents::startPacing(int hz)
{
    hz_ = hz > 0 ? hz : kDefaultRefreshRate;
    frameTicks_ = 1'000'000'000 / static_cast<std::uint64_t>(hz_);
    nextPresent_ = paceTicks() + frameTicks_;
}

Size PacedPresents::shownSize() const
{
    const Rect fit =
        fitRect(screen_.size(), presenter_ ? presenter_->targetSize() : screen_.size());
    return {fit.width(), fit.height()};
}

void PacedPresents::present()
{
    if (paceTicks() >= nextPresent_) presentNow();
}

void PacedPresents::presentNow()
{
    // A window that takes no picture yet gets this one when it does: the changes stay marked.
    if (presenter_ && !presenter_->ready()) return;
    if (changes_.any()) keyAwaitsDrawing_ = false;  // the drawing after a key is shown now
    if (frameRate_) frameRate_->tick(clock_.nowMs());
    // What the window shows, before it is scaled to it: the screen, with the open box over it.
    // A box, or one that has just gone, changes more than the drawing calls marked: all of the
    // window then.
    const Surface& seen = overlay_ ? overlay_->over(screen_) : screen_;
    const bool whole = &seen != &screen_ || overlaid_;
    overlaid_ = &seen != &screen_;
    // --fps: the frame rate over both, its rows marked when it changes.
    const Surface& shown = frameRate_ ? frameRate_->over(seen, shownSize(), &changes_) : seen;
    const std::uint64_t sentBefore = presenter_ ? presenter_->sent() : 0;
    const bool shownNow = !presenter_ || presenter_->present(shown, whole ? nullptr : &changes_);
    if (whole) changes_.clear();
    nextPresent_ = paceTicks() + frameTicks_;
    if (!shownNow) {
        // The window did not take it (its pixels lost, a lock or texture refused): nothing of
        // it counts as shown, and all of the picture is left for the next frame to try again.
        presenter_->invalidate();
        changes_.markAll();
        return;
    }
    // A picture for the frame rate where the present found changed pixels to send.
    if (frameRate_ && presenter_ && presenter_->sent() > sentBefore) frameRate_->countPicture();
    if (stats_) {
        ++stats_->presents;
        stats_->sent = presenter_ ? presenter_->sent() : 0;
    }
}

void PacedPresents::atFrame(std::uint64_t now)
{
    if (now < nextPresent_) return;
    const std::uint64_t due = nextPresent_;
    present();
    if (now - due < frameTicks_) nextPresent_ = due + frameTicks_;
}

void PacedPresents::repaint()
{
    if (presenter_) presenter_->invalidate();
    // Marked, so that a window that takes no picture yet still gets this one when it does.
    changes_.markAll();
    presentNow();
}

void PacedPresents::showDrawnBeforeKey()
{
    if (changes_.any()) presentNow();
    keyAwaitsDrawing_ = true;
}

void PacedPresents::showOverlay(ScreenOverlay* overlay)
{
    overlay_ = overlay;
    changes_.markAll();
    presentNow();
}

std::uint32_t PacedPresents::msUntilFrame() const
{
    const std::uint64_t now = paceTicks();
    if (now >= nextPresent_) return 0;
    return static_cast<std::uint32_t>((nextPresent_ - now + kPaceTicksPerMs - 1) / kPaceTicksPerMs);
}

}  // namespace gfx
