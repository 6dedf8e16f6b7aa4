/*
 * Checks how a Surface lays out its pixels in memory and what it does at its limits. Each test
 * writes through set() or fill() and reads back through at(), the row spans or the raw bytes, so
 * that the pixel view and the storage are held to the same layout. Colour rows take 4 bytes a
 * pixel with no gaps, while mono rows pack 8 pixels a byte and are padded. Reads outside the
 * surface give 0 and writes there do nothing.
 */
#include "gfx/pixels/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx/framework/types.h"  // POINT, for lists of places

namespace gfx {
namespace {

TEST(Surface, ColourSurfaceIsZeroFilledWithContiguousRows)
{
    Surface s(12, 5, PixelFormat::Xrgb32);
    EXPECT_EQ(s.size(), (Size{12, 5}));
    EXPECT_EQ(s.stride(), 48u);
    EXPECT_EQ(s.bitsPerPixel(), 32);
    ASSERT_EQ(s.bytes().size(), 48u * 5);
    EXPECT_TRUE(std::all_of(s.bytes().begin(), s.bytes().end(), [](auto b) { return b == 0; }));
    ASSERT_EQ(s.row32(4).size(), 12u);
    EXPECT_EQ(s.row32(1).data(), s.row32(0).data() + 12);
    // A row asked for in the other format, or outside 0 to height - 1, comes back as an empty
    // span.
    EXPECT_TRUE(s.rowMono(0).empty());
    EXPECT_TRUE(s.row32(-1).empty());
    EXPECT_TRUE(s.row32(5).empty());
}

TEST(Surface, MonoStrideIsRoundedToWholeWords)
{
    struct Case {
        int width;
        std::size_t stride;
    };
    // Rows are padded to 32 bits: 33 pixels need two words, so 8 bytes.
    for (const Case c :
         {Case{1, 4}, Case{12, 4}, Case{32, 4}, Case{33, 8}, Case{64, 8}, Case{65, 12}}) {
        SCOPED_TRACE(c.width);
        Surface s(c.width, 3, PixelFormat::Mono1);
        EXPECT_EQ(s.stride(), c.stride);
        EXPECT_EQ(s.bitsPerPixel(), 1);
        EXPECT_EQ(s.bytes().size(), c.stride * 3);
        EXPECT_EQ(s.rowMono(2).size(), c.stride);
        EXPECT_TRUE(s.row32(0).empty());
    }
}

TEST(Surface, NonPositiveSizesGiveAnEmptySurface)
{
    for (const Size sz : {Size{0, 5}, Size{5, 0}, Size{-3, 4}, Size{4, -3}}) {
        Surface s(sz.width, sz.height, PixelFormat::Xrgb32);
        EXPECT_TRUE(s.empty());
        EXPECT_TRUE(s.bytes().empty());
        EXPECT_EQ(s.at(0, 0), 0u);
        s.set(0, 0, 1);  // must not write anywhere
        s.fill(0xFFFFFF);
    }
    EXPECT_TRUE(Surface().empty());
}

TEST(Surface, ColourPixelAccessIsBoundsCheckedAndKeepsTheTopByteClear)
{
    Surface s(12, 12, PixelFormat::Xrgb32);
    s.set(0, 0, 0x00ABCDEF);
    s.set(11, 11, 0xFF123456);
    EXPECT_EQ(s.at(0, 0), 0x00ABCDEFu);
    EXPECT_EQ(s.row32(0)[0], 0x00ABCDEFu);
    EXPECT_EQ(s.at(11, 11), 0x00123456u);

    // Rows are contiguous, so an unchecked write at (12, 0) would land on (0, 1); comparing all
    // bytes catches that.
    const std::vector<std::uint8_t> before(s.bytes().begin(), s.bytes().end());
    for (const POINT p : {POINT{-1, 0}, POINT{12, 0}, POINT{0, -1}, POINT{0, 12}, POINT{12, 12}}) {
        s.set(p.x, p.y, 0x00FFFFFF);
        EXPECT_EQ(s.at(p.x, p.y), 0u) << p.x << "," << p.y;
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), s.bytes().begin()));

    s.fill(0xFF00FF00);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(s.at(x, y), 0x0000FF00u) << x << "," << y;
}

TEST(Surface, MonoPixelsArePackedMostSignificantBitFirst)
{
    Surface s(12, 2, PixelFormat::Mono1);
    s.set(0, 0, 1);
    s.set(9, 0, 0x00FFFFFF);  // any nonzero value is 1
    s.set(11, 1, 1);
    // Pixel 9 is bit 1 of byte 1, 0x80 >> 1 = 0x40, and pixel 11 is 0x80 >> 3 = 0x10.
    EXPECT_EQ(s.rowMono(0)[0], 0x80);
    EXPECT_EQ(s.rowMono(0)[1], 0x40);
    EXPECT_EQ(s.rowMono(1)[1], 0x10);
    EXPECT_EQ(s.at(0, 0), 1u);
    EXPECT_EQ(s.at(1, 0), 0u);
    EXPECT_EQ(s.at(9, 0), 1u);
    s.set(0, 0, 0);
    EXPECT_EQ(s.rowMono(0)[0], 0x00);
    EXPECT_EQ(s.at(12, 0), 0u);  // the padding is not a pixel
    s.set(12, 0, 1);
    EXPECT_EQ(s.rowMono(0)[1], 0x40);
}

TEST(Surface, MonoFillSetsEveryPixel)
{
    Surface s(13, 3, PixelFormat::Mono1);
    s.fill(1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 13; ++x) ASSERT_EQ(s.at(x, y), 1u) << x << "," << y;
    s.fill(0);
    // Looks at the bytes, so the 19 padding bits of each 13-pixel row must be clear too.
    EXPECT_TRUE(std::all_of(s.bytes().begin(), s.bytes().end(), [](auto b) { return b == 0; }));
}

}  // namespace
}  // namespace gfx
