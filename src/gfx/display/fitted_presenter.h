// What the desktops' presenters (presenter.h) share: the picture fitted into the window's pixels
// by one scaler, the picture as last presented to compare with, the blocks that changed since,
// and whether all of the window is owed. Each one sends the blocks its own way.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "gfx/display/presenter.h"
#include "gfx/pixels/changed_rows.h"
#include "gfx/pixels/scaler.h"
#include "gfx/pixels/surface.h"

namespace gfx {

class FittedPresenter : public Presenter {
public:
    // The window was exposed or resized: the next present repaints all of it.
    void invalidate() override { everything_ = true; }
    // The picture pixel under window position (x, y), for the mouse.
    [[nodiscard]] std::pair<int, int> toPicture(int x, int y) const override
    {
        return scaler_.toPicture(x, y);
    }
    // Presents that sent pixels to the window.
    [[nodiscard]] std::uint64_t sent() const override { return sent_; }

protected:
    FittedPresenter() = default;
    ~FittedPresenter() override = default;
    FittedPresenter(const FittedPresenter&) = delete;
    FittedPresenter& operator=(const FittedPresenter&) = delete;

    // Fits `picture` into a window of `target` pixels anew where the size of either changed
    // since the last present, all of the window owed then; true when it did.
    bool fitInto(const Surface& picture, Size target)
    {
        if (target == scaler_.target() && picture.size() == shown_.size()) return false;
        scaler_.setGeometry(picture.size(), target, fitRect(picture.size(), target));
        shown_ = Surface(picture.width(), picture.height(), PixelFormat::Xrgb32);
        everything_ = true;
        return true;
    }
    // Takes the blocks of `picture` to send now from `changes` (all of it where all is owed);
    // false when there are none.
    bool takeBlocks(const Surface& picture, ChangedRows* changes)
    {
        takeChangedRects(picture, shown_, changes, everything_, blocks_);
        return !blocks_.empty();
    }
    // The blocks taken, and all that was owed, went to the window.
    void sentBlocks()
    {
        everything_ = false;
        ++sent_;
    }

    [[nodiscard]] const Scaler& scaler() const { return scaler_; }
    [[nodiscard]] const std::vector<Rect>& blocks() const { return blocks_; }
    // All of the window is owed (its bars too).
    [[nodiscard]] bool everything() const { return everything_; }

private:
    Scaler scaler_;
    Surface shown_;  // the picture as last presented
    std::vector<Rect> blocks_;
    bool everything_ = true;
    std::uint64_t sent_ = 0;
};

}  // namespace gfx
