#include "gfx/sdl/present.h"

#include <SDL.h>

#include <cstdlib>
#include <new>

#include "gfx/sdl/connection.h"
#include "gfx/sdl/x_image_present.h"

namespace gfx::sdl {
namespace {

// The window's own pixels are the picture's 0x00RRGGBB: no conversion on the way.
bool sameLayout(const SDL_Surface* s)
{
    return s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00FF0000 &&
           s->format->Gmask == 0x0000FF00 && s->format->Bmask == 0x000000FF;
}

// SDL's software renderer says only that no driver matched when it could not have the window's
// framebuffer; when there is no room for one, it is memory that ran out.
void throwIfNoRoomFor(std::size_t bytes)
{
    void* volatile block = std::malloc(bytes);
    if (!block) throw std::bad_alloc();
    std::free(block);
}

}  // namespace

// The window's own pixels: the picture is scaled straight into them, and only what changed is
// sent.
std::unique_ptr<Presenter> openWindowPresenter(SDL_Window* window, bool foreign,
                                               const Connection& connection, std::string& whyNot)
{
    if (foreign) {
        if (std::unique_ptr<Presenter> strips = XImagePresenter::open(window)) return strips;
    }
    if (!SDL_GetWindowSurface(window)) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        throwIfNoRoomFor(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        connection.fail("the window's pixels", whyNot);
        return nullptr;
    }
    return std::make_unique<WindowPresenter>(window);
}

Size WindowPresenter::targetSize() const
{
    Size size;
    if (window_) SDL_GetWindowSizeInPixels(window_, &size.width, &size.height);
    return size;
}

WindowPresenter::~WindowPresenter()
{
    // Only the staging surface is freed here; the window's surface belongs to SDL.
    if (staging_) SDL_FreeSurface(staging_);
}

bool WindowPresenter::present(const Surface& picture, ChangedRows* changes)
{
    SDL_Surface* window = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!window || picture.empty()) return false;
    const Size target{window->w, window->h};
    fitInto(picture, target);
    if (!takeBlocks(picture, changes)) return true;

    SDL_Surface* into = window;
    if (!sameLayout(window)) {
        if (!staging_ || staging_->w != window->w || staging_->h != window->h) {
            if (staging_) SDL_FreeSurface(staging_);
            staging_ =
                SDL_CreateRGBSurfaceWithFormat(0, window->w, window->h, 32, SDL_PIXELFORMAT_RGB888);
            if (!staging_) return false;
        }
        into = staging_;
    }
    if (SDL_MUSTLOCK(into) && SDL_LockSurface(into) != 0) return false;
    const PixelTarget pixels{static_cast<std::uint8_t*>(into->pixels),
                             static_cast<std::size_t>(into->pitch), target};
    if (everything()) scaler().fillBars(pixels);
    for (const Rect& block : blocks()) scaler().scaleBlock(picture, block, pixels);
    if (SDL_MUSTLOCK(into)) SDL_UnlockSurface(into);

    // One rectangle of the window a block, all sent in one update.
    SDL_Rect rects[ChangedRows::kMaxBands];
    int count = 0;
    if (everything()) {
        rects[count++] = SDL_Rect{0, 0, target.width, target.height};
    } else {
        for (const Rect& block : blocks()) {
            const Rect to = scaler().targetRect(block);
            if (!to.empty()) rects[count++] = SDL_Rect{to.left, to.top, to.width(), to.height()};
        }
    }
    if (into != window) {
        for (int i = 0; i < count; ++i) {
            SDL_Rect to = rects[i];  // SDL_BlitSurface clips it
            SDL_BlitSurface(staging_, &rects[i], window, &to);
        }
    }
    if (count > 0 && SDL_UpdateWindowSurfaceRects(window_, rects, count) != 0) return false;
    sentBlocks();
    return true;
}

}  // namespace gfx::sdl
