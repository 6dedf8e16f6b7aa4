// The program's picture in an X window that is not the program's (a screen saver's hack), sent
// a strip at a time: fitted and scaled as the window presenter does (display/fitted_presenter.h),
// only the blocks that changed, black bars around it. SDL's own window pixels for a window keep an
// image of the whole window in the client (5 MB at 1280x1024) that serves only as the way to the
// server, which has the window's pixels itself; a few strips of a few rows do as well, in memory
// shared with a local server (MIT-SHM), else through the connection (XPutImage).
#pragma once

#include <memory>
#include <vector>

#include "gfx/display/fitted_presenter.h"
#include "gfx/pixels/changed_rows.h"
#include "gfx/pixels/surface.h"

struct SDL_Window;

namespace gfx::sdl {

class XImagePresenter final : public FittedPresenter {
public:
    // For `window`, an X window of depth 24 in 0xRRGGBB order (TrueColor, as nearly every X
    // server's); nullptr for any other, which SDL's window pixels then serve.
    static std::unique_ptr<XImagePresenter> open(SDL_Window* window);
    ~XImagePresenter() override;
    XImagePresenter(const XImagePresenter&) = delete;
    XImagePresenter& operator=(const XImagePresenter&) = delete;

    bool present(const Surface& picture, ChangedRows* changes) override;
    [[nodiscard]] Size targetSize() const override;

private:
    struct Handles;
    explicit XImagePresenter(SDL_Window* window, std::unique_ptr<Handles> x);
    // Sends the part of the target that shows picture block `block`, a strip at a time.
    void send(const Surface& picture, const Rect& block);
    // One strip, `part` of the picture shown at `to`, through the segment shared with the server.
    void sendShared(const Surface& picture, const Rect& part, const Rect& to);
    void fillBars();

    SDL_Window* window_;
    std::unique_ptr<Handles> x_;
    std::vector<Pixel> strip_;
};

}  // namespace gfx::sdl
