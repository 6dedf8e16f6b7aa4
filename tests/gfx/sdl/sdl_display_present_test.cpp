// What the SDL display hands whatever shows its picture when the window refuses a present: the
// rows drawn before it must still reach the window at the next present. And the frame rate
// (--fps) counts the presents that changed the window, not every present.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "gfx/display/display.h"
#include "gfx/display/paced_presents.h"
#include "gfx/display/presenter.h"
#include "gfx/pixels/changed_rows.h"
#include "gfx/sdl/sdl_display.h"

namespace {

using gfx::ChangedRows;
using gfx::Surface;

// A window in memory that takes what it is sent as the real presenters do: it compares with
// what it sent last and clears `changes`, and only then may refuse (as a failed lock does).
class FlakyWindow final : public gfx::Presenter {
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
        if (!blocks_.empty()) ++sent_;
        return true;
    }
    void invalidate() override { everything_ = true; }
    [[nodiscard]] std::pair<int, int> toPicture(int x, int y) const override { return {x, y}; }
    [[nodiscard]] gfx::Size targetSize() const override { return pixels_.size(); }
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
    gfx::PresentStats stats;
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

class SetClock final : public gfx::Clock {
public:
    [[nodiscard]] std::uint64_t nowMs() const override { return ms; }
    void sleep(std::uint32_t) override {}
    [[nodiscard]] std::int64_t wallTime() const override { return 0; }
    std::uint64_t ms = 0;
};

TEST(SdlDisplayPresent, FrameRateCountsThePicturesThatChanged)
{
    SetClock clock;
    gfx::PacedPresents presents(clock);
    auto window = std::make_unique<FlakyWindow>();
    presents.presentThrough(std::move(window));
    presents.makeScreen({64, 48});
    presents.showFrameRate();
    presents.presentNow();  // the first picture, with its figure: the second starts
    // 60 presents more in that second, 12 of them after a drawing changed a pixel.
    for (int i = 0; i < 60; ++i) {
        if (i % 5 == 0) {
            presents.screen().row32(10)[static_cast<std::size_t>(i)] ^= 0xFFFFFF;
            presents.changes().mark(10);
        }
        clock.ms = 16 * static_cast<std::uint64_t>(i + 1);
        presents.presentNow();
    }
    clock.ms = 1000;
    presents.presentNow();
    ASSERT_NE(presents.frameRate(), nullptr);
    const std::string text = presents.frameRate()->text();
    EXPECT_EQ(text.substr(0, text.find('\n')), "FPS: 13.0");
}

}  // namespace
