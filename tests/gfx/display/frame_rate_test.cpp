// The frame rate drawn over a display's pictures (--fps): its figures, renewed once a second,
// and where and how large it draws them.
#include "gfx/display/frame_rate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using gfx::FrameRate;
using gfx::Rect;
using gfx::Size;
using gfx::Surface;

struct Counted {
    const char* name;
    int pictures;
    int passes;
    std::uint64_t ms;  // from the first tick to the one that renews the figures, 1 s or more
    const char* text;
};

class FrameRateFigures : public testing::TestWithParam<Counted> {};

TEST_P(FrameRateFigures, AreTheCountsOverTheTimeTheyTook)
{
    const Counted& c = GetParam();
    FrameRate rate;
    rate.countPass();  // before the first tick: not counted
    rate.tick(5000);
    for (int i = 0; i < c.pictures; ++i) rate.countPicture();
    for (int i = 0; i < c.passes; ++i) rate.countPass();
    rate.tick(5999);
    EXPECT_EQ(rate.text(), "FPS: --\nPasses: --/s");
    rate.tick(5000 + c.ms);
    EXPECT_EQ(rate.text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameRateFigures,
    testing::Values(Counted{"DisplayRate", 60, 12750, 1000, "FPS: 60.0\nPasses: 12750/s"},
                    Counted{"LateTick", 60, 2000, 1016, "FPS: 59.1\nPasses: 1969/s"},
                    Counted{"SlowScreen", 1, 1, 1500, "FPS: 0.7\nPasses: 1/s"},
                    Counted{"NothingShown", 0, 0, 2000, "FPS: 0.0\nPasses: 0/s"}),
    [](const testing::TestParamInfo<Counted>& info) { return std::string(info.param.name); });

TEST(FrameRate, EachSecondCountsAfresh)
{
    FrameRate rate;
    rate.tick(0);
    for (int i = 0; i < 50; ++i) rate.countPicture();
    rate.tick(1000);
    EXPECT_EQ(rate.text(), "FPS: 50.0\nPasses: 0/s");
    for (int i = 0; i < 10; ++i) rate.countPicture();
    rate.tick(1999);
    EXPECT_EQ(rate.text(), "FPS: 50.0\nPasses: 0/s");
    rate.tick(2000);
    EXPECT_EQ(rate.text(), "FPS: 10.0\nPasses: 0/s");
}

Surface grey(Size size)
{
    Surface s(size.width, size.height, gfx::PixelFormat::Xrgb32);
    for (int y = 0; y < size.height; ++y) std::ranges::fill(s.row32(y), 0x808080u);
    return s;
}

// The smallest box holding every pixel where `a` and `b` differ.
Rect changed(const Surface& a, const Surface& b)
{
    Rect box{a.width(), a.height(), 0, 0};
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.at(x, y) != b.at(x, y))
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
    return box;
}

TEST(FrameRateOver, DrawsInTheBottomLeftCornerOfACopy)
{
    const Surface picture = grey({800, 600});
    FrameRate rate;
    const Surface& shown = rate.over(picture, {800, 600});
    EXPECT_EQ(changed(picture, grey({800, 600})), (Rect{800, 600, 0, 0}));  // left as it was
    const Rect box = changed(picture, shown);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.bottom, 600);
    EXPECT_LT(box.width(), 200);
    EXPECT_LT(box.height(), 60);
    EXPECT_GT(box.height(), 20);  // two lines
}

TEST(FrameRateOver, IsAsLargeOnAScreenThatShowsThePictureSmaller)
{
    const Surface picture = grey({800, 600});
    FrameRate rate;
    const Rect full = changed(picture, rate.over(picture, {800, 600}));
    const Rect preview = changed(picture, rate.over(picture, {160, 120}));
    // Five times smaller on the screen: drawn about five times larger in the picture.
    EXPECT_GT(preview.height(), 4 * full.height());
    EXPECT_LT(preview.height(), 6 * full.height());
    EXPECT_LE(preview.width(), 800);
}

TEST(FrameRateOver, NewFiguresRedrawTheCorner)
{
    const Surface picture = grey({800, 600});
    FrameRate rate;
    const Surface before = rate.over(picture, {800, 600});
    rate.tick(0);
    for (int i = 0; i < 60; ++i) rate.countPicture();
    rate.tick(1000);
    const Rect box = changed(before, rate.over(picture, {800, 600}));
    EXPECT_FALSE(box.empty());
    EXPECT_LE(box.right, 200);
    EXPECT_GE(box.top, 550);
}

// A display that sends only the rows its drawing marked sends the figure's when it changes.
TEST(FrameRateOver, MarksItsRowsWhenDrawnAnew)
{
    const Surface picture = grey({800, 600});
    FrameRate rate;
    gfx::ChangedRows changes(600);
    // The marked rows, each as if all of it had changed.
    std::vector<Rect> bands;
    const auto marked = [&] {
        changes.rects(bands, [](int) { return std::pair{0, 1}; });
        changes.clear();
        return bands;
    };
    const Rect first = changed(picture, rate.over(picture, {800, 600}, &changes));
    EXPECT_EQ(marked(), (std::vector<Rect>{{0, first.top, 1, 600}})) << "the figure's rows";
    rate.over(picture, {800, 600}, &changes);
    EXPECT_TRUE(marked().empty()) << "the same figure again";
    rate.tick(0);
    rate.tick(1000);
    rate.over(picture, {800, 600}, &changes);
    EXPECT_FALSE(marked().empty()) << "new figures";
    const Rect larger = changed(picture, rate.over(picture, {160, 120}, &changes));
    ASSERT_FALSE(marked().empty()) << "a larger figure";
    rate.over(picture, {800, 600}, &changes);
    EXPECT_EQ(marked(), (std::vector<Rect>{{0, larger.top, 1, 600}}))
        << "the larger figure's rows, gone";
}

TEST(FrameRateOver, ATinyPictureKeepsItsSize)
{
    const Surface picture = grey({40, 30});
    FrameRate rate;
    const Surface& shown = rate.over(picture, {40, 30});
    EXPECT_EQ(shown.size(), (Size{40, 30}));
}

}  // namespace
