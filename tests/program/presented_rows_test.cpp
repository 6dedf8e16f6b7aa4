// The drawing calls mark the rows they change, and a present sends only those: after every
// pass of a short run of each screen, a present on the headless display (which then copies
// only the marked rows into a frame of its own) must leave that frame equal to the screen. A
// changed row left unmarked shows as a difference.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "program_run.h"

namespace {

struct ScreenRun {
    int screen;
    int passes;
};

void PrintTo(const ScreenRun& r, std::ostream* os)
{
    *os << "screen " << r.screen << ", " << r.passes << " passes";
}

class PresentedRows : public ::testing::TestWithParam<ScreenRun> {};

// The first row where the two surfaces differ, or -1.
int firstDifferentRow(const gfx::Surface& a, const gfx::Surface& b)
{
    const std::size_t rowBytes = static_cast<std::size_t>(a.width()) * sizeof(gfx::Pixel);
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.row32(y).data(), b.row32(y).data(), rowBytes) != 0) return y;
    return -1;
}

TEST_P(PresentedRows, EveryChangedRowReachesThePresentedFrame)
{
    const ScreenRun c = GetParam();
    ProgramRun run;
    int checked = 0;
    run.onGreeting(c.screen, [&](std::uint64_t at) {
        run.display.keepPresentedFrame();
        for (int k = 1; k <= c.passes; ++k) {
            run.display.afterPass(at + static_cast<std::uint64_t>(k), [&run, &checked, k, c] {
                run.display.present();
                const int row = firstDifferentRow(run.display.presented(), run.display.screen());
                EXPECT_EQ(row, -1) << "after pass " << k << " of screen " << c.screen << ": row "
                                   << row << " changed but was not presented";
                ++checked;
                if (k == c.passes || row != -1) run.display.inputNow(ProgramRun::key(VK_ESCAPE));
            });
        }
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_GT(checked, 0);
}

// Long enough for each screen to draw everything it draws: screen 0 and 1 place their
// satellites every sixth pass, screen 2 moves once in 51, screen 7 paints once a pass.
INSTANTIATE_TEST_SUITE_P(EveryScreen, PresentedRows,
                         ::testing::Values(ScreenRun{0, 300}, ScreenRun{1, 300}, ScreenRun{2, 160},
                                           ScreenRun{3, 200}, ScreenRun{4, 30}, ScreenRun{5, 30},
                                           ScreenRun{6, 60}, ScreenRun{7, 3}),
                         [](const ::testing::TestParamInfo<ScreenRun>& info) {
                             return "Screen" + std::to_string(info.param.screen);
                         });

}  // namespace
