// The changed rows of a surface read back as bands: every marked row in some band, the bands
// in order and apart, near ones joined, never more than the most a present sends.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/pixels/changed_rows.h"

namespace {

using gfx::ChangedRows;
using gfx::RowBand;

struct BandCase {
    const char* name;
    std::vector<RowBand> marked;   // marked one after another
    std::vector<RowBand> expected; // the bands read back
};

class Bands : public ::testing::TestWithParam<BandCase> {};

TEST_P(Bands, CoverWhatWasMarked)
{
    const BandCase& c = GetParam();
    ChangedRows rows(600);
    for (const RowBand& b : c.marked) rows.mark(b.top, b.bottom);
    std::vector<RowBand> bands;
    rows.bands(bands);
    EXPECT_EQ(bands, c.expected);
    rows.clear();
    rows.bands(bands);
    EXPECT_TRUE(bands.empty());
    EXPECT_FALSE(rows.any());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Bands,
    ::testing::Values(
        BandCase{"Nothing", {}, {}},
        BandCase{"OneRow", {{5, 6}}, {{5, 6}}},
        BandCase{"ClippedToTheSurface", {{-4, 2}, {590, 700}}, {{0, 2}, {590, 600}}},
        BandCase{"OverlappingJoin", {{10, 20}, {15, 30}}, {{10, 30}}},
        // Screen 0's moons near the top and the bottom: two bands, not the whole height.
        BandCase{"FarApartStayApart", {{19, 20}, {579, 580}}, {{19, 20}, {579, 580}}},
        BandCase{"ASmallGapIsTakenIn", {{100, 101}, {100 + 1 + ChangedRows::kJoinGap, 110 + ChangedRows::kJoinGap}},
                 {{100, 110 + ChangedRows::kJoinGap}}},
        BandCase{"ALargerGapIsNot", {{100, 101}, {102 + ChangedRows::kJoinGap, 103 + ChangedRows::kJoinGap}},
                 {{100, 101}, {102 + ChangedRows::kJoinGap, 103 + ChangedRows::kJoinGap}}}),
    [](const ::testing::TestParamInfo<BandCase>& info) { return info.param.name; });

// More runs than a present sends: the last band takes in the rest, and no marked row is lost.
TEST(Bands, PastTheMostTheLastBandTakesTheRest)
{
    ChangedRows rows(600);
    for (int y = 0; y < 600; y += 20) rows.mark(y);
    std::vector<RowBand> bands;
    rows.bands(bands);
    ASSERT_EQ(bands.size(), static_cast<std::size_t>(ChangedRows::kMaxBands));
    for (std::size_t i = 0; i + 1 < bands.size(); ++i) {
        EXPECT_EQ(bands[i], (RowBand{static_cast<int>(i) * 20, static_cast<int>(i) * 20 + 1}));
    }
    EXPECT_EQ(bands.back(), (RowBand{(ChangedRows::kMaxBands - 1) * 20, 581}));
}

}  // namespace
