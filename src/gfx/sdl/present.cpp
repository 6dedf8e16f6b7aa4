#include "gfx/sdl/present.h"

#include <SDL.h>

#include <cstring>

namespace gfx::sdl {
namespace {

// The window's own pixels are the picture's 0x00RRGGBB: no conversion on the way.
bool sameLayout(const SDL_Surface* s)
{
    return s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00FF0000 &&
           s->format->Gmask == 0x0000FF00 && s->format->Bmask == 0x000000FF;
}

}  // namespace

WindowPresenter::~WindowPresenter()
{
    if (staging_) SDL_FreeSurface(staging_);
}

bool WindowPresenter::present(const Surface& picture)
{
    SDL_Surface* window = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!window || picture.empty()) return false;
    const Size target{window->w, window->h};
    if (target != scaler_.target() || picture.size() != shown_.size()) {
        scaler_.setGeometry(picture.size(), target, fitRect(picture.size(), target));
        shown_ = Surface(picture.width(), picture.height(), PixelFormat::Xrgb32);
        everything_ = true;
    }
    auto [y0, y1] = everything_ ? std::pair{0, picture.height()} : changedRows(picture, shown_);
    if (y0 == y1) return true;
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width()) * sizeof(Pixel);
    for (int y = y0; y < y1; ++y) std::memcpy(shown_.row32(y).data(), picture.row32(y).data(), rowBytes);

    SDL_Surface* into = window;
    if (!sameLayout(window)) {
        if (!staging_ || staging_->w != window->w || staging_->h != window->h) {
            if (staging_) SDL_FreeSurface(staging_);
            staging_ = SDL_CreateRGBSurfaceWithFormat(0, window->w, window->h, 32, SDL_PIXELFORMAT_RGB888);
            if (!staging_) return false;
        }
        into = staging_;
    }
    if (SDL_MUSTLOCK(into) && SDL_LockSurface(into) != 0) return false;
    const PixelTarget pixels{static_cast<std::uint8_t*>(into->pixels), static_cast<std::size_t>(into->pitch), target};
    if (everything_) scaler_.fillBars(pixels);
    scaler_.scaleRows(picture, y0, y1, pixels);
    if (SDL_MUSTLOCK(into)) SDL_UnlockSurface(into);

    const auto [top, bottom] = scaler_.targetRows(y0, y1);
    SDL_Rect changed = everything_ ? SDL_Rect{0, 0, target.width, target.height}
                                   : SDL_Rect{scaler_.fit().left, top, scaler_.fit().width(), bottom - top};
    if (into != window) {
        SDL_Rect to = changed;  // SDL_BlitSurface clips it
        SDL_BlitSurface(staging_, &changed, window, &to);
    }
    everything_ = false;
    ++sent_;
    return SDL_UpdateWindowSurfaceRects(window_, &changed, 1) == 0;
}

}  // namespace gfx::sdl
