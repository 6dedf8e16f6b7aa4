// The program's picture through SDL's renderer, where the window has no pixels of its own
// (Wayland): the blocks that changed go into a streaming texture of the picture's size, and the
// renderer scales it to fit the window (nearest pixel, so whole factors stay sharp), black bars
// around it. Nothing is drawn while nothing changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gfx/display/presenter.h"
#include "gfx/pixels/scaler.h"
#include "gfx/pixels/surface.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace gfx::sdl {

class TexturePresenter final : public Presenter {
public:
    // A renderer for `window`, chosen by SDL (the software one cannot draw where the window has
    // no pixels); nullptr with SDL's reason in whyNot when there is none.
    static std::unique_ptr<TexturePresenter> open(SDL_Window* window, std::string& whyNot);
    ~TexturePresenter() override;
    TexturePresenter(const TexturePresenter&) = delete;
    TexturePresenter& operator=(const TexturePresenter&) = delete;

    bool present(const Surface& picture, ChangedRows* changes) override;
    void invalidate() override { everything_ = true; }
    [[nodiscard]] std::pair<int, int> toPicture(int x, int y) const override;
    [[nodiscard]] Size targetSize() const override { return scaler_.target(); }
    [[nodiscard]] std::uint64_t sent() const override { return sent_; }

private:
    TexturePresenter(SDL_Window* window, SDL_Renderer* renderer)
        : window_(window), renderer_(renderer)
    {
    }
    // The texture and the geometry for a picture of that size in the renderer's output now.
    bool fitTo(const Surface& picture);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    Surface shown_;    // the picture as last presented
    Scaler scaler_;    // the geometry in output pixels, for the mouse
    Size windowSize_;  // the window in its own units (points where the desktop is scaled)
    bool everything_ = true;
    std::uint64_t sent_ = 0;
    std::vector<Rect> blocks_;
};

}  // namespace gfx::sdl
