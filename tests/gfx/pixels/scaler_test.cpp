// Scaling the program's screen into a window's pixels: where it goes, the pixels it gives on
// whole and other factors, a changed band or block drawn alone, and the mouse mapped back.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/pixels/scaler.h"

namespace {

using gfx::Pixel;
using gfx::Rect;
using gfx::Size;
using gfx::Surface;

// Rect edges run left, top, right, bottom, with right and bottom exclusive: {240, 0, 1680, 1080}
// is 1440 pixels wide.
struct FitCase {
    Size picture;
    Size target;
    Rect fit;
};

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, IsTheLargestOfThePicturesShapeCentred)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(gfx::fitRect(c.picture, c.target), c.fit);
}

// The side that runs out first sets the factor and the spare space is split in two. For 1280x1024
// the width gives 1280 * 600 / 800 = 960 rows, and (1024 - 960) / 2 = 32 is the top. An odd spare
// pixel, as at 801, goes to the right. A 1x1 target still gets one whole pixel, and an empty
// picture or target gives the empty Rect.
INSTANTIATE_TEST_SUITE_P(Table, Fit,
                         ::testing::Values(FitCase{{800, 600}, {1920, 1080}, {240, 0, 1680, 1080}},
                                           FitCase{{800, 600}, {800, 600}, {0, 0, 800, 600}},
                                           FitCase{{800, 600}, {1600, 1200}, {0, 0, 1600, 1200}},
                                           FitCase{{800, 600}, {1280, 1024}, {0, 32, 1280, 992}},
                                           FitCase{{800, 600}, {2560, 1080}, {560, 0, 2000, 1080}},
                                           FitCase{{800, 600}, {801, 600}, {0, 0, 800, 600}},
                                           FitCase{{800, 600}, {640, 480}, {0, 0, 640, 480}},
                                           FitCase{{800, 600}, {1, 1}, {0, 0, 1, 1}},
                                           FitCase{{800, 600}, {0, 600}, {}},
                                           FitCase{{0, 0}, {800, 600}, {}}));

// A picture whose every pixel says where it is: 0x00XXYY.
Surface numbered(int w, int h)
{
    Surface s(w, h, gfx::PixelFormat::Xrgb32);
    for (int y = 0; y < h; ++y) {
        // The two fields stay apart only while y is below 256. In an 800x600 picture y = 300
        // (0x12C) also sets bit 8, which belongs to the column, so a column can be read back
        // reliably from row 0 and a row only modulo 256.
        for (int x = 0; x < w; ++x) s.set(x, y, static_cast<Pixel>(x << 8 | y));
    }
    return s;
}

// A window's pixel buffer in which 0xDEAD marks what nothing has drawn on. numbered() yields the
// same value at (222, 173), so a check for untouched pixels has to look where that picture pixel
// cannot land.
struct Target {
    explicit Target(Size size)
        : size(size), pixels(static_cast<std::size_t>(size.width * size.height), 0xDEAD)
    {
    }
    // The view borrows the vector's memory, so it must not outlive this Target or a resize of
    // `pixels`. The row pitch is in bytes: 10 pixels give 40.
    gfx::PixelTarget view()
    {
        return {reinterpret_cast<std::uint8_t*>(pixels.data()),
                static_cast<std::size_t>(size.width) * 4, size};
    }
    [[nodiscard]] Pixel at(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y * size.width + x)];
    }
    Size size;
    std::vector<Pixel> pixels;
};

TEST(Scaler, AWholeFactorRepeatsEachPixelAndTheBarsAreBlack)
{
    // The factor is 2: the picture covers 8 of the 10 columns, leaving one bar column on each
    // side. Columns 1 and 2 repeat picture column 0, columns 3 and 4 repeat column 1, hence (x -
    // 1) / 2 below.
    const Surface picture = numbered(4, 3);
    Target target({10, 6});
    gfx::Scaler scaler;
    scaler.setGeometry(picture.size(), target.size, gfx::fitRect(picture.size(), target.size));
    ASSERT_EQ(scaler.fit(), (Rect{1, 0, 9, 6}));
    scaler.fillBars(target.view());
    scaler.scaleRows(picture, 0, 3, target.view());
    for (int y = 0; y < 6; ++y) {
        EXPECT_EQ(target.at(0, y), 0u);
        EXPECT_EQ(target.at(9, y), 0u);
        for (int x = 1; x < 9; ++x)
            EXPECT_EQ(target.at(x, y), picture.at((x - 1) / 2, y / 2)) << x << "," << y;
    }
}

TEST(Scaler, OtherFactorsShowEveryPictureRowAndColumnInOrder)
{
    // At a factor of 1.8 a picture pixel cannot always get the same number of target pixels. The
    // walk along row 0 lets the column stay or advance by one, so ending at 799 proves that none
    // was skipped or shown out of order.
    const Surface picture = numbered(800, 600);
    Target target({1440, 1080});
    gfx::Scaler scaler;
    scaler.setGeometry(picture.size(), target.size, Rect{0, 0, 1440, 1080});
    scaler.scaleRows(picture, 0, 600, target.view());
    int lastX = -1;
    for (int x = 0; x < 1440; ++x) {
        const int sx = static_cast<int>(target.at(x, 0) >> 8);
        EXPECT_TRUE(sx == lastX || sx == lastX + 1) << "column " << x;
        lastX = sx;
    }
    EXPECT_EQ(lastX, 799);
    int lastY = -1;
    for (int y = 0; y < 1080; ++y) {
        // Only the low byte of the row is known, so lastY counts the steps and each comparison is
        // modulo 256. After row 255 the expected byte is 256 & 0xFF = 0, and the count still
        // reaches 599.
        const int row = static_cast<int>(target.at(0, y) & 0xFF);
        const int expected = (lastY + 1) & 0xFF;
        EXPECT_TRUE(row == (lastY & 0xFF) || row == expected) << "row " << y;
        if (row == expected) ++lastY;
    }
    EXPECT_EQ(lastY, 599);
}

TEST(Scaler, EveryPixelIsThePicturePixelThatTheMouseMapsTo)
{
    const Surface picture = numbered(800, 600);
    // The factors are 1.8, 3, 3.6, about 1.17, 4.125 and 0.75, so whole, fractional and shrinking
    // scales all have to agree with toPicture().
    for (const Size size : {Size{1920, 1080}, Size{2400, 1800}, Size{2880, 2160}, Size{1000, 700},
                            Size{3300, 2475}, Size{600, 450}}) {
        gfx::Scaler scaler;
        scaler.setGeometry(picture.size(), size, gfx::fitRect(picture.size(), size));
        Target target(size);
        scaler.scaleRows(picture, 0, 600, target.view());
        int wrong = 0;
        const Rect fit = scaler.fit();
        for (int y = fit.top; y < fit.bottom; ++y) {
            for (int x = fit.left; x < fit.right; ++x) {
                const auto [px, py] = scaler.toPicture(x, y);
                // Counted rather than expected one by one, since the largest size has over eight
                // million pixels to compare.
                wrong += target.at(x, y) != picture.at(px, py);
            }
        }
        EXPECT_EQ(wrong, 0) << size.width << "x" << size.height;
        EXPECT_EQ(target.at(fit.right - 1, fit.bottom - 1), picture.at(799, 599)) << size.width;
        // fillBars() is not called here, so the column right of the picture must still hold the
        // marker. Sizes without a side bar have no such column.
        if (fit.right < size.width) {
            EXPECT_EQ(target.at(fit.right, fit.top), 0xDEADu) << "stored past the row";
        }
    }
}

TEST(Scaler, AChangedBandDrawnAloneGivesWhatTheWholePictureGives)
{
    Surface before = numbered(800, 600);
    Surface after = before;
    for (int y = 217; y < 230; ++y) {
        for (int x = 100; x < 300; ++x) after.set(x, y, 0x00FF00FF);
    }
    // The range is half-open: rows 217 to 229 differ and `last` is 230. Equal pictures give the
    // empty range {0, 0}.
    const auto [first, last] = gfx::changedRows(after, before);
    EXPECT_EQ(first, 217);
    EXPECT_EQ(last, 230);
    EXPECT_EQ(gfx::changedRows(before, before), (std::pair{0, 0}));

    for (const Size size : {Size{1920, 1080}, Size{1000, 700}, Size{800, 600}, Size{600, 450}}) {
        gfx::Scaler scaler;
        scaler.setGeometry(before.size(), size, gfx::fitRect(before.size(), size));
        Target band(size);
        scaler.fillBars(band.view());
        scaler.scaleRows(before, 0, 600, band.view());
        // Drawn over the old picture, the band must replace every target row that shows a changed
        // picture row; one row too few would leave old pixels that the comparison with `whole`
        // finds.
        scaler.scaleRows(after, first, last, band.view());
        Target whole(size);
        scaler.fillBars(whole.view());
        scaler.scaleRows(after, 0, 600, whole.view());
        EXPECT_EQ(band.pixels, whole.pixels) << size.width << "x" << size.height;
        // The band's rows are the only ones it touches.
        const auto [top, bottom] = scaler.targetRows(first, last);
        EXPECT_LT(top, bottom);
        Target alone(size);
        scaler.scaleRows(after, first, last, alone.view());
        for (int y = 0; y < size.height; ++y) {
            const bool inBand = y >= top && y < bottom;
            // This column shows picture column 0, outside the changed columns 100 to 299. Its
            // pixels hold plain row numbers below 600, so any value other than 0xDEAD means the
            // row was drawn.
            EXPECT_EQ(alone.at(scaler.fit().left, y) != 0xDEAD, inBand) << "row " << y;
        }
    }
}

TEST(Scaler, AChangedBlockDrawnAloneGivesWhatTheWholePictureGivesThereAndTouchesNothingElse)
{
    Surface before = numbered(800, 600);
    Surface after = before;
    // Edges that do not fall on whole target pixels at fractional factors: 101 * 1.8 = 181.8.
    // Rounding must therefore agree between a block and the whole picture.
    const Rect block{101, 217, 299, 230};
    for (int y = block.top; y < block.bottom; ++y) {
        for (int x = block.left; x < block.right; ++x) after.set(x, y, 0x00FF00FF);
    }
    for (const Size size :
         {Size{1920, 1080}, Size{1600, 1200}, Size{1000, 700}, Size{800, 600}, Size{600, 450}}) {
        gfx::Scaler scaler;
        scaler.setGeometry(before.size(), size, gfx::fitRect(before.size(), size));
        Target patched(size);
        scaler.fillBars(patched.view());
        scaler.scaleRows(before, 0, 600, patched.view());
        scaler.scaleBlock(after, block, patched.view());
        Target whole(size);
        scaler.fillBars(whole.view());
        scaler.scaleRows(after, 0, 600, whole.view());
        EXPECT_EQ(patched.pixels, whole.pixels) << size.width << "x" << size.height;

        const Rect to = scaler.targetRect(block);
        EXPECT_FALSE(to.empty()) << size.width;
        Target alone(size);
        scaler.scaleBlock(after, block, alone.view());
        int wrong = 0;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const bool inside = x >= to.left && x < to.right && y >= to.top && y < to.bottom;
                // The inequality of the two conditions counts both kinds of error: a pixel drawn
                // outside `to` and one left undrawn inside it. It works because the block has a
                // single colour that is not the marker.
                wrong += (alone.at(x, y) != 0xDEAD) != inside;
            }
        }
        EXPECT_EQ(wrong, 0)
            << "pixels drawn outside the block's rectangle or left out inside it at " << size.width
            << "x" << size.height;

        // Into a buffer of that rectangle alone, a few pixels wider a row: the same pixels.
        const int width = to.width() + 3;
        std::vector<gfx::Pixel> own(static_cast<std::size_t>(width) * to.height(), 0xDEAD);
        scaler.scaleBlockAlone(after, block, own, width);
        int differ = 0;
        for (int y = to.top; y < to.bottom; ++y) {
            for (int x = to.left; x < to.right; ++x) {
                differ += own[static_cast<std::size_t>((y - to.top) * width + (x - to.left))] !=
                          whole.at(x, y);
            }
            // The first spare element after each row must keep the marker, which shows that no row
            // ran over its end.
            differ += own[static_cast<std::size_t>((y - to.top) * width + to.width())] != 0xDEAD;
        }
        EXPECT_EQ(differ, 0) << "the block alone at " << size.width << "x" << size.height;
    }
}

TEST(Scaler, WindowPositionsMapBackIntoThePicture)
{
    gfx::Scaler scaler;
    scaler.setGeometry({800, 600}, {1920, 1080}, Rect{240, 0, 1680, 1080});
    struct Case {
        int x, y, px, py;
    };
    // The expected values fit sampling at pixel centres: row 500 gives 500.5 / 1.8 = 278.06, so
    // 278, where 500 / 1.8 would give 277. Positions in the bars or outside the window are clamped
    // to the nearest picture edge, as with x = 1919 and y = -5.
    for (const Case c :
         {Case{240, 0, 0, 0}, Case{1679, 1079, 799, 599}, Case{960, 540, 400, 300},
          Case{241, 1, 0, 0}, Case{242, 2, 1, 1}, Case{0, 500, 0, 278}, Case{1919, -5, 799, 0}}) {
        EXPECT_EQ(scaler.toPicture(c.x, c.y), (std::pair{c.px, c.py})) << c.x << "," << c.y;
    }
}

TEST(Scaler, AMismatchedPictureOrTargetDrawsNothing)
{
    gfx::Scaler scaler;
    // The picture and target passed later must have exactly these sizes. One column more in the
    // picture or one less in the target makes the call leave the buffer untouched.
    scaler.setGeometry({4, 3}, {8, 6}, Rect{0, 0, 8, 6});
    Target target({8, 6});
    scaler.scaleRows(numbered(5, 3), 0, 3, target.view());
    Target small({7, 6});
    scaler.scaleRows(numbered(4, 3), 0, 3, small.view());
    scaler.fillBars(small.view());
    for (const Pixel p : target.pixels) EXPECT_EQ(p, 0xDEADu);
    for (const Pixel p : small.pixels) EXPECT_EQ(p, 0xDEADu);
}

}  // namespace
