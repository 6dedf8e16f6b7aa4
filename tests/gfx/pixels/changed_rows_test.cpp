// The changed rows of a surface read back as bands: every marked row in some band, the bands
// in order and apart, near ones joined, never more than the most a present sends; and what a
// present sends of them: the marked rows' pixels that differ from what it sent last, as
// rectangles as wide as those pixels.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "gfx/pixels/changed_rows.h"

namespace {

using gfx::ChangedRows;
using gfx::Rect;
using gfx::Surface;

// Half-open: rows top .. bottom - 1.
struct RowBand {
    int top = 0;
    int bottom = 0;
    friend bool operator==(const RowBand&, const RowBand&) = default;
};

// The marked rows as bands: the rectangles of a row that counts as changed all along.
std::vector<RowBand> bandsOf(const ChangedRows& rows)
{
    std::vector<Rect> rects;
    rows.rects(rects, [](int) { return std::pair{0, 1}; });
    std::vector<RowBand> bands;
    for (const Rect& r : rects) bands.push_back({r.top, r.bottom});
    return bands;
}

struct BandCase {
    const char* name;
    std::vector<RowBand> marked;    // marked one after another
    std::vector<RowBand> expected;  // the bands read back
};

class Bands : public ::testing::TestWithParam<BandCase> {};

TEST_P(Bands, CoverWhatWasMarked)
{
    const BandCase& c = GetParam();
    ChangedRows rows(600);
    for (const RowBand& b : c.marked) rows.mark(b.top, b.bottom);
    EXPECT_EQ(bandsOf(rows), c.expected);
    rows.clear();
    EXPECT_TRUE(bandsOf(rows).empty());
    EXPECT_FALSE(rows.any());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Bands,
    ::testing::Values(
        BandCase{"Nothing", {}, {}}, BandCase{"OneRow", {{5, 6}}, {{5, 6}}},
        BandCase{"ClippedToTheSurface", {{-4, 2}, {590, 700}}, {{0, 2}, {590, 600}}},
        BandCase{"OverlappingJoin", {{10, 20}, {15, 30}}, {{10, 30}}},
        // Screen 0's moons near the top and the bottom: two bands, not the whole height.
        BandCase{"FarApartStayApart", {{19, 20}, {579, 580}}, {{19, 20}, {579, 580}}},
        BandCase{"ASmallGapIsTakenIn",
                 {{100, 101}, {100 + 1 + ChangedRows::kJoinGap, 110 + ChangedRows::kJoinGap}},
                 {{100, 110 + ChangedRows::kJoinGap}}},
        BandCase{"ALargerGapIsNot",
                 {{100, 101}, {102 + ChangedRows::kJoinGap, 103 + ChangedRows::kJoinGap}},
                 {{100, 101}, {102 + ChangedRows::kJoinGap, 103 + ChangedRows::kJoinGap}}}),
    [](const ::testing::TestParamInfo<BandCase>& info) { return info.param.name; });

// More runs than a present sends: the last band takes in the rest, and no marked row is lost.
TEST(Bands, PastTheMostTheLastBandTakesTheRest)
{
    ChangedRows rows(600);
    for (int y = 0; y < 600; y += 20) rows.mark(y);
    const std::vector<RowBand> bands = bandsOf(rows);
    ASSERT_EQ(bands.size(), static_cast<std::size_t>(ChangedRows::kMaxBands));
    for (std::size_t i = 0; i + 1 < bands.size(); ++i) {
        EXPECT_EQ(bands[i], (RowBand{static_cast<int>(i) * 20, static_cast<int>(i) * 20 + 1}));
    }
    EXPECT_EQ(bands.back(), (RowBand{(ChangedRows::kMaxBands - 1) * 20, 581}));
}

struct PixelChange {
    int x, y;
    bool marked;
};

struct RectCase {
    const char* name;
    std::vector<PixelChange> changed;
    std::vector<Rect> expected;
};

class ChangedRects : public ::testing::TestWithParam<RectCase> {};

TEST_P(ChangedRects, AreTheMarkedRowsChangedPixelsAndTheComparedCopyTakesThem)
{
    const RectCase& c = GetParam();
    Surface picture(800, 600, gfx::PixelFormat::Xrgb32);
    Surface shown = picture;
    ChangedRows rows(600);
    rows.mark(300, 310);  // marked but drawn the same: nothing to send
    for (const PixelChange& p : c.changed) {
        picture.set(p.x, p.y, 0x00FFFFFF);
        if (p.marked) rows.mark(p.y);
    }
    std::vector<Rect> rects;
    gfx::takeChangedRects(picture, shown, &rows, false, rects);
    EXPECT_EQ(rects, c.expected);
    EXPECT_FALSE(rows.any());
    for (const PixelChange& p : c.changed)
        EXPECT_EQ(shown.at(p.x, p.y), p.marked ? 0x00FFFFFFU : 0U) << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChangedRects,
    ::testing::Values(RectCase{"OnePixel", {{30, 10, true}}, {{30, 10, 31, 11}}},
                      RectCase{"TheRowsEnds", {{0, 5, true}, {799, 5, true}}, {{0, 5, 800, 6}}},
                      RectCase{"NearRowsOneRectAsWideAsAll",
                               {{390, 100, true}, {420, 104, true}, {400, 108, true}},
                               {{390, 100, 421, 109}}},
                      RectCase{"FarRowsApart",
                               {{50, 20, true}, {700, 400, true}},
                               {{50, 20, 51, 21}, {700, 400, 701, 401}}},
                      RectCase{"AnUnmarkedChangeIsNotSent",
                               {{10, 50, false}, {600, 51, true}},
                               {{600, 51, 601, 52}}}),
    [](const ::testing::TestParamInfo<RectCase>& info) { return info.param.name; });

TEST(ChangedRects, RowsOfAnOddWidthAreReadToTheirLastPixel)
{
    for (const int x : {0, 5, 12}) {
        Surface picture(13, 2, gfx::PixelFormat::Xrgb32);
        Surface shown = picture;
        picture.set(x, 1, 9);
        ChangedRows rows(2);
        rows.markAll();
        std::vector<Rect> rects;
        gfx::takeChangedRects(picture, shown, &rows, false, rects);
        EXPECT_EQ(rects, (std::vector<Rect>{{x, 1, x + 1, 2}})) << "x " << x;
    }
}

TEST(ChangedRects, EverythingIsTheWholePicture)
{
    Surface picture(8, 6, gfx::PixelFormat::Xrgb32);
    picture.set(3, 4, 7);
    Surface shown(8, 6, gfx::PixelFormat::Xrgb32);
    ChangedRows rows(6);
    std::vector<Rect> rects;
    gfx::takeChangedRects(picture, shown, &rows, true, rects);
    EXPECT_EQ(rects, (std::vector<Rect>{{0, 0, 8, 6}}));
    EXPECT_EQ(shown.at(3, 4), 7U);
}

}  // namespace
