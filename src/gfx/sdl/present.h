// The program's picture in an SDL window: scaled to fit the window's pixels with its shape
// kept, black bars around it, and only the blocks that changed since the last present scaled
// and sent to the server (what keeps a paced show idle on a large screen): the bands of rows
// the drawing calls marked, less those that came out as they were (a whole back buffer copied
// to the screen marks every row), each as wide as the columns that changed in it.
#pragma once

#include <memory>
#include <string>

#include "gfx/display/fitted_presenter.h"
#include "gfx/pixels/changed_rows.h"
#include "gfx/pixels/surface.h"

struct SDL_Window;
struct SDL_Surface;

namespace gfx::sdl {

class Connection;

// Shows the picture in `window`: into its own pixels, or for a `foreign` X window a strip at a
// time where its visual allows (x_image_present.h). Null, with the reason, when neither can be
// had.
std::unique_ptr<Presenter> openWindowPresenter(SDL_Window* window, bool foreign,
                                               const Connection& connection, std::string& whyNot);

class WindowPresenter final : public FittedPresenter {
public:
    WindowPresenter() = default;
    explicit WindowPresenter(SDL_Window* window) : window_(window) {}
    ~WindowPresenter() override;
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    bool present(const Surface& picture, ChangedRows* changes) override;
    [[nodiscard]] Size targetSize() const override;

private:
    SDL_Window* window_ = nullptr;
    SDL_Surface* staging_ = nullptr;  // 32-bit pixels when the window's are of another format
};

}  // namespace gfx::sdl
