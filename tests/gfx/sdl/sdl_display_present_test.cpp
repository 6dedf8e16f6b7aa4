// What the SDL display hands whatever shows its picture when the window refuses a present: the
// rows drawn before it must still reach the window at the next present.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "gfx/pixels/changed_rows.h"
#include "gfx/sdl/presenter.h"
#include "gfx/sdl/sdl_display.h"

namespace {

using gfx::ChangedRows;
using gfx::Surface;

// A window in memory that takes what it is sent as the real presenters do: it compares with
// what it sent last and clears `changes`, and only then may refuse (as a failed lock does).
class FlakyWindow final : public gfx::sdl::Presenter {
public:
    bool present(const Surface& picture, ChangedRows* changes) override
    {
        if (shown_.size() != picture.size()) {
            shown_ = Surface(picture.width(), picture.height(), gfx::PixelFormat::Xrgb32);
            pixels_ = shown_;
            everything_ = true;
        }
        gfx::takeChangedRects(picture, shown_, changes, everything_, blocks_);
        if (refuseNext_) {
            refuseNext_ = false;
            return false;
        }
        for (const gfx::Rect& block : blocks_) gfx::copyBlock(picture, block, pixels_);
        everything_ = false;
        ++sent_;
        return true;
    }
    void invalidate() override { everything_ = true; }
    [[nodiscard]] std::pair<int, int> toPicture(int x, int y) const override { return {x, y}; }
    [[nodiscard]] std::uint64_t sent() const override { return sent_; }

    void refuseNext() { refuseNext_ = true; }
    [[nodiscard]] const Surface& pixels() const { return pixels_; }

private:
    bool refuseNext_ = false;
    Surface shown_;   // what it compares with
    Surface pixels_;  // what the window shows
    std::vector<gfx::Rect> blocks_;
    bool everything_ = true;
    std::uint64_t sent_ = 0;
};

TEST(SdlDisplayPresent, RowsDrawnBeforeARefusedPresentReachTheWindowAtTheNext)
{
    gfx::SdlPresentStats stats;
    auto owned = std::make_unique<FlakyWindow>();
    FlakyWindow& window = *owned;
    const auto display = gfx::sdlDisplayPresentingThrough(std::move(owned), {64, 48}, &stats);
    display->present();  // all of the black screen, taken

    display->screen().row32(20)[5] = 0x00FF0000;
    display->screenChanges()->mark(20);
    window.refuseNext();
    display->present();
    EXPECT_TRUE(display->screenChanges()->any()) << "nothing left for the next frame to wake for";
    EXPECT_EQ(stats.presents, 1U) << "the refused present was counted as shown";

    display->present();
    EXPECT_EQ(window.pixels().row32(20)[5], 0x00FF0000U)
        << "row 20 changed before the refusal and never arrived";
    EXPECT_EQ(stats.presents, 2U);
    EXPECT_FALSE(display->screenChanges()->any());
}

}  // namespace
