#include "gfx/sdl/frame_presents.h"

#include <SDL.h>

#include <cstdlib>
#include <new>

#include "gfx/pixels/scaler.h"
#include "gfx/sdl/connection.h"
#include "gfx/sdl/present.h"
#include "gfx/sdl/texture_present.h"

namespace gfx::sdl {
namespace {

// SDL's software renderer says only that no driver matched when it could not have the window's
// framebuffer; when there is no room for one, it is memory that ran out.
void throwIfNoRoomFor(std::size_t bytes)
{
    void* volatile block = std::malloc(bytes);
    if (!block) throw std::bad_alloc();
    std::free(block);
}

}  // namespace

// The window's own pixels where the driver has them (X11): the picture is scaled straight into
// them, and only what changed is sent. Wayland has none: a texture through SDL's renderer.
bool FramePresents::open(SDL_Window* window, bool windowPixels, const Connection& connection,
                         std::string& whyNot)
{
    window_ = window;
    if (!windowPixels) {
        std::string why;
        presenter_ = TexturePresenter::open(window_, why);
        if (presenter_) return true;
        SDL_SetError("%s", why.c_str());
        return connection.fail("the renderer", whyNot);
    }
    if (!SDL_GetWindowSurface(window_)) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        throwIfNoRoomFor(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        return connection.fail("the window's pixels", whyNot);
    }
    presenter_ = std::make_unique<WindowPresenter>(window_);
    return true;
}

void FramePresents::makeScreen(Size size)
{
    screen_ = Surface(size.width, size.height, PixelFormat::Xrgb32);
    changes_ = ChangedRows(screen_.height());
}

void FramePresents::startPacing(int hz)
{
    hz_ = hz;
    const std::uint64_t freq = SDL_GetPerformanceFrequency();
    frameTicks_ = freq / static_cast<std::uint64_t>(hz_);
    ticksPerMs_ = freq / 1000;
    nextPresent_ = SDL_GetPerformanceCounter() + frameTicks_;
}

Size FramePresents::shownSize() const
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    const Rect fit = fitRect(screen_.size(), Size{w, h});
    return {fit.width(), fit.height()};
}

void FramePresents::present()
{
    if (SDL_GetPerformanceCounter() >= nextPresent_) presentNow();
}

void FramePresents::presentNow()
{
    if (changes_.any()) keyAwaitsDrawing_ = false;  // the drawing after a key is shown now
    if (frameRate_) frameRate_->tick(clock_.nowMs());
    // What the window shows, before it is scaled to it: the screen, with the open box over it.
    // A box, or one that has just gone, changes more than the drawing calls marked: all of the
    // window then.
    const Surface& seen = overlay_.over(screen_);
    const bool whole = &seen != &screen_ || boxShown_;
    boxShown_ = &seen != &screen_;
    // --fps: the frame rate over both, its rows marked when it changes.
    const Surface& shown = frameRate_ ? frameRate_->over(seen, shownSize(), &changes_) : seen;
    const std::uint64_t sentBefore = presenter_ ? presenter_->sent() : 0;
    const bool shownNow = !presenter_ || presenter_->present(shown, whole ? nullptr : &changes_);
    if (whole) changes_.clear();
    nextPresent_ = SDL_GetPerformanceCounter() + frameTicks_;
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

void FramePresents::atFrame(std::uint64_t now)
{
    if (now < nextPresent_) return;
    const std::uint64_t due = nextPresent_;
    present();
    if (now - due < frameTicks_) nextPresent_ = due + frameTicks_;
}

void FramePresents::repaint()
{
    if (presenter_) presenter_->invalidate();
    presentNow();
}

void FramePresents::showDrawnBeforeKey()
{
    if (changes_.any()) presentNow();
    keyAwaitsDrawing_ = true;
}

void FramePresents::showBox(const ModalBox* box)
{
    overlay_.show(box);
    presentNow();
}

std::uint32_t FramePresents::msUntilFrame() const
{
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (now >= nextPresent_) return 0;
    return static_cast<std::uint32_t>((nextPresent_ - now + ticksPerMs_ - 1) / ticksPerMs_);
}

}  // namespace gfx::sdl
