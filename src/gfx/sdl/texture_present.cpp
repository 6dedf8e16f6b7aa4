/*
 * Sends the picture to the window through a streaming texture that the renderer scales. Each
 * present first fits the texture and the geometry to the picture and the output, then uploads the
 * blocks that differ from the copy kept in shown_, then draws the whole frame. A new size of
 * either sets everything_, which stays set until a frame has been drawn. The mouse mapping uses
 * the sizes noted by the last present.
 */
#include "gfx/sdl/texture_present.h"

#include <SDL.h>

namespace gfx::sdl {

std::unique_ptr<TexturePresenter> TexturePresenter::open(SDL_Window* window, std::string& whyNot)
{
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<TexturePresenter>(new TexturePresenter(window, renderer));
}

TexturePresenter::~TexturePresenter()
{
    // The texture goes first: destroying the renderer frees its textures too, and the pointer
    // would then dangle.
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
}

bool TexturePresenter::fitTo(const Surface& picture)
{
    Size output;
    if (SDL_GetRendererOutputSize(renderer_, &output.width, &output.height) != 0) return false;
    // Read on every call, even when the geometry stands, because toPicture() divides by it.
    SDL_GetWindowSize(window_, &windowSize_.width, &windowSize_.height);
    if (texture_ && output == scaler_.target() && picture.size() == shown_.size()) return true;
    if (!texture_ || picture.size() != shown_.size()) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     picture.width(), picture.height());
        // With texture_ null, the next present tries again to create one.
        if (!texture_) return false;
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        shown_ = Surface(picture.width(), picture.height(), PixelFormat::Xrgb32);
    }
    scaler_.setGeometry(picture.size(), output, fitRect(picture.size(), output));
    everything_ = true;
    return true;
}

bool TexturePresenter::present(const Surface& picture, ChangedRows* changes)
{
    if (picture.empty() || !fitTo(picture)) return false;
    takeChangedRects(picture, shown_, changes, everything_, blocks_);
    // An unchanged picture counts as success, but draws nothing and leaves sent_ as it was.
    if (blocks_.empty()) return true;
    for (const Rect& block : blocks_) {
        const SDL_Rect rect{block.left, block.top, block.width(), block.height()};
        // The pitch is that of the whole picture, so SDL steps from one row of the block to the
        // same columns in the next.
        const Pixel* first = picture.row32(block.top).data() + block.left;
        if (SDL_UpdateTexture(texture_, &rect, first, static_cast<int>(picture.stride())) != 0)
            return false;
    }

    // The renderer's back buffer holds nothing worth keeping between presents: draw it all.
    const Rect& fit = scaler_.fit();
    const SDL_Rect to{fit.left, fit.top, fit.width(), fit.height()};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &to);
    SDL_RenderPresent(renderer_);
    everything_ = false;
    ++sent_;
    return true;
}

std::pair<int, int> TexturePresenter::toPicture(int x, int y) const
{
    // The mouse comes in the window's units, the geometry is in output pixels.
    const Size output = scaler_.target();
    // For a window 800 units wide with 1600 output pixels, x = 100 becomes 100 * 1600 / 800 = 200.
    // The product is taken in long long so that it cannot overflow an int.
    if (windowSize_.width > 0 && windowSize_.height > 0) {
        x = static_cast<int>(static_cast<long long>(x) * output.width / windowSize_.width);
        y = static_cast<int>(static_cast<long long>(y) * output.height / windowSize_.height);
    }
    return scaler_.toPicture(x, y);
}

}  // namespace gfx::sdl
