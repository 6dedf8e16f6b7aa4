// The mosaic through the real loop: the grid's geometry and its colours from a known seed, the
// one-second wait, and keys that wait for the call to end.
#include <gtest/gtest.h>

#include <vector>

#include "program_run.h"

namespace {

constexpr unsigned kSeed = 4242;
// Painted over the whole screen before a call: what still has it was not touched.
constexpr COLORREF kMarker = RGB(1, 2, 3);

// One call's 768 colours in painting order, replayed from the seed: three draws per square,
// taken as blue, green, red.
std::vector<COLORREF> replayColours(unsigned seed)
{
    crt::srand(seed);
    std::vector<COLORREF> colours;
    for (int n = 0; n < 768; ++n) {
        const int blue = crt::rand() / (32767 / 255);
        const int green = crt::rand() / (32767 / 255);
        const int red = crt::rand() / (32767 / 255);
        colours.push_back(RGB(red, green, blue));
    }
    return colours;
}

// Squares of 20 by 20 at a pitch of 25 from (5, 0): a black outermost ring, the inner 18 by 18
// in the square's colour; the gaps, the left margin and the bottom five rows keep what was there.
COLORREF expectedAt(int x, int y, const std::vector<COLORREF>& colours, COLORREF background)
{
    if (x < 5) return background;
    const int dx = (x - 5) % 25;
    const int dy = y % 25;
    if (dx >= 20 || dy >= 20) return background;
    if (dx == 0 || dx == 19 || dy == 0 || dy == 19) return RGB(0, 0, 0);
    return colours[static_cast<std::size_t>(y / 25 * 32 + (x - 5) / 25)];
}

void expectGrid(const ProgramRun& run, const std::vector<COLORREF>& colours, COLORREF background)
{
    int wrong = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const COLORREF want = expectedAt(x, y, colours, background);
            if (run.screenAt(x, y) == want) continue;
            if (wrong++ == 0)
                ADD_FAILURE() << "first wrong pixel (" << x << ", " << y << "): " << std::hex
                              << run.screenAt(x, y) << " instead of " << want;
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels wrong";
}

// Call 1 paints on the cleared screen; before call 2 the screen is painted with the marker and
// the generator seeded.
TEST(Mosaic, PaintsTheGridInColoursDrawnBlueGreenRedAfterASecond)
{
    ProgramRun run;
    std::uint64_t msBefore = 0;
    std::uint64_t msAfterFirst = 0;
    std::uint64_t msAfterSecond = 0;
    int nextDraw = -1;
    run.onGreeting(7, [&](std::uint64_t at) {
        run.display.afterPass(at, [&] { msBefore = run.display.virtualClock().nowMs(); });
        run.display.afterPass(at + 1, [&] {
            msAfterFirst = run.display.virtualClock().nowMs();
            run.display.screen().fill(gfx::toPixel(kMarker));
            crt::srand(kSeed);
        });
        run.display.afterPass(at + 2, [&] {
            msAfterSecond = run.display.virtualClock().nowMs();
            nextDraw = crt::rand();
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
        });
    });
    EXPECT_EQ(run.run(), 0);
    ASSERT_NE(nextDraw, -1);

    // A pass costs 1 ms on the headless clock; each call adds its second.
    EXPECT_EQ(msAfterFirst - msBefore, 1001u);
    EXPECT_EQ(msAfterSecond - msAfterFirst, 1001u);

    // After the run the screen still shows the last grid.
    const std::vector<COLORREF> colours = replayColours(kSeed);
    expectGrid(run, colours, kMarker);
    // Exactly 768 squares: the draw after the call is the 2305th of the seed.
    EXPECT_EQ(nextDraw, crt::rand());

    struct Probe {
        int x, y;
        COLORREF want;
    };
    const Probe probes[] = {
        {5, 0, RGB(0, 0, 0)},     {24, 19, RGB(0, 0, 0)},   {6, 1, colours[0]},
        {23, 18, colours[0]},     {4, 0, kMarker},          {25, 0, kMarker},
        {5, 20, kMarker},         {780, 575, RGB(0, 0, 0)}, {799, 594, RGB(0, 0, 0)},
        {798, 593, colours[767]}, {779, 580, kMarker},      {790, 595, kMarker},
        {0, 599, kMarker},
    };
    for (const Probe& p : probes) EXPECT_EQ(run.screenAt(p.x, p.y), p.want) << p.x << ", " << p.y;
}

TEST(Mosaic, CreatesAndDeletesEveryBrushWithinTheCall)
{
    ProgramRun run;
    std::size_t before = 0;
    std::size_t after = 0;
    run.onGreeting(7, [&](std::uint64_t at) {
        run.display.afterPass(at + 1, [&] { before = gfx::liveObjectCount(); });
        run.display.afterPass(at + 2, [&] {
            after = gfx::liveObjectCount();
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
        });
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_NE(before, 0u);
    EXPECT_EQ(after, before);
}

// A key that becomes available while call 2 runs (it arrives at the start of its pass) is
// handled only once the call has slept and painted all of its grid.
class MosaicKeyDuringACall : public ::testing::TestWithParam<unsigned> {};

TEST_P(MosaicKeyDuringACall, TakesEffectOnlyAfterTheCall)
{
    const unsigned vk = GetParam();
    ProgramRun run;
    std::uint64_t lastCallPass = 0;
    int screenAfterCall = -1;
    int screenAfterNext = -1;
    COLORREF insideFirstSquareAfterNext = kMarker;
    run.onGreeting(7, [&](std::uint64_t at) {
        lastCallPass = at + 2;
        run.display.afterPass(at + 1, [&] {
            run.display.screen().fill(gfx::toPixel(kMarker));
            crt::srand(kSeed);
        });
        run.display.onPass(at + 2, [&] { run.display.inputNow(ProgramRun::key(vk)); });
        run.display.afterPass(at + 2, [&] {
            screenAfterCall = ProgramRun::wnd()->m_nScreen;
            expectGrid(run, replayColours(kSeed), kMarker);
        });
        run.display.afterPass(at + 3, [&] {
            screenAfterNext = ProgramRun::wnd()->m_nScreen;
            insideFirstSquareAfterNext = run.screenAt(10, 10);
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
        });
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(screenAfterCall, 7);
    if (vk == VK_ESCAPE) {
        EXPECT_EQ(run.display.passes(), lastCallPass);
        EXPECT_EQ(screenAfterNext, -1);
    } else {
        // Screen 0 came up on a cleared screen.
        EXPECT_EQ(screenAfterNext, 0);
        EXPECT_EQ(insideFirstSquareAfterNext, RGB(0, 0, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, MosaicKeyDuringACall,
                         ::testing::Values(unsigned{' '}, unsigned{VK_ESCAPE}),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return info.param == VK_ESCAPE ? std::string("Esc")
                                                            : std::string("Space");
                         });

}  // namespace
