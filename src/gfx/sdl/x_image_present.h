// The program's picture in an X window that is not the program's (a screen saver's hack), sent
// a strip at a time: scaled as the window presenter scales it, only the blocks that changed,
// black bars around it. SDL's own window pixels for a window keep an image of the whole window
// in the client (5 MB at 1280x1024) that serves only as the way to the server, which has the
// window's pixels itself; a few strips of a few rows do as well, in memory shared with a local
// server (MIT-SHM), else through the connection (XPutImage).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "gfx/display/presenter.h"
#include "gfx/pixels/changed_rows.h"
#include "gfx/pixels/scaler.h"
#include "gfx/pixels/surface.h"

struct SDL_Window;

namespace gfx::sdl {

class XImagePresenter final : public Presenter {
public:
    // For `window`, an X window of depth 24 in 0xRRGGBB order (TrueColor, as nearly every X
    // server's); nullptr for any other, which SDL's window pixels then serve.
    static std::unique_ptr<XImagePresenter> open(SDL_Window* window);
    ~XImagePresenter() override;
    XImagePresenter(const XImagePresenter&) = delete;
    XImagePresenter& operator=(const XImagePresenter&) = delete;

    bool present(const Surface& picture, ChangedRows* changes) override;
    void invalidate() override { everything_ = true; }
    [[nodiscard]] std::pair<int, int> toPicture(int x, int y) const override
    {
        return scaler_.toPicture(x, y);
    }
    [[nodiscard]] Size targetSize() const override;
    [[nodiscard]] std::uint64_t sent() const override { return sent_; }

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
    Surface shown_;  // the picture as last presented
    Scaler scaler_;
    std::vector<Rect> blocks_;
    std::vector<Pixel> strip_;
    bool everything_ = true;
    std::uint64_t sent_ = 0;
};

}  // namespace gfx::sdl
