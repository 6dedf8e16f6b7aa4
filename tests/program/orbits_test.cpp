// The two orbit screens through the real loop: the nine pixels of chosen calls over three
// colour phases, and counters that belong to one screen and survive switches.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "program_run.h"

namespace {

using Pixels = std::map<std::pair<int, int>, COLORREF>;

// Moons 1 to 4, then the colour of all five satellite moons; by phase.
using Palette = std::array<COLORREF, 5>;
const Palette kRadianPalette[3] = {
    {RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 0), RGB(0, 50, 255), RGB(100, 150, 0)},
    {RGB(0, 50, 255), RGB(0, 150, 0), RGB(255, 100, 100), RGB(255, 50, 0), RGB(245, 0, 0)},
    {RGB(255, 255, 0), RGB(50, 0, 255), RGB(100, 50, 100), RGB(255, 200, 255), RGB(20, 0, 250)},
};
const Palette kTablePalette[3] = {
    kRadianPalette[0],
    kRadianPalette[1],
    {RGB(255, 255, 0), RGB(50, 0, 255), RGB(0, 50, 255), RGB(255, 200, 255), RGB(20, 0, 250)},
};

// One call of a screen (counted from the process start) and where its nine moons fall, in
// drawing order: planets 1 to 4, then the centre, top-left, top-right, bottom-left and
// bottom-right satellites. The positions were worked out apart from the program, in double
// precision with truncation toward zero.
struct Call {
    int n;
    int phase;
    std::array<POINT, 9> moon;
};

// What the nine moons leave on a black screen: nothing off the screen, a later moon over an
// earlier one.
Pixels expectedPixels(const Call& call, const Palette& palette)
{
    Pixels p;
    for (int k = 0; k < 9; ++k) {
        const POINT pt = call.moon[static_cast<std::size_t>(k)];
        if (pt.x >= 0 && pt.x < 800 && pt.y >= 0 && pt.y < 600)
            p[{pt.x, pt.y}] = palette[static_cast<std::size_t>(k < 4 ? k : 4)];
    }
    return p;
}

Pixels nonBlack(ProgramRun& run)
{
    Pixels p;
    const gfx::Surface& s = run.display.screen();
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.at(x, y) != 0) p[{x, y}] = gfx::toColorRef(s.at(x, y));
    return p;
}

// Runs `screen` from the greeting through the last listed call, every call one idle pass of the
// real loop. The screen is blackened right before each listed call, so what is not black right
// after it is what that call drew.
std::map<int, Pixels> drawnOn(int screen, const std::vector<Call>& calls)
{
    ProgramRun run;
    std::map<int, Pixels> drawn;
    run.onGreeting(screen, [&](std::uint64_t at) {
        for (const Call& call : calls) {
            const std::uint64_t pass = at + static_cast<std::uint64_t>(call.n);
            run.display.afterPass(pass - 1, [&run] { run.display.screen().fill(0); });
            run.display.afterPass(pass, [&run, &drawn, n = call.n] { drawn[n] = nonBlack(run); });
        }
        run.display.afterPass(at + static_cast<std::uint64_t>(calls.back().n),
                              [&run] { run.display.inputNow(ProgramRun::key(VK_ESCAPE)); });
    });
    EXPECT_EQ(run.run(), 0);
    return drawn;
}

void expectCalls(int screen, const Palette (&palette)[3], const std::vector<Call>& calls)
{
    const std::map<int, Pixels> drawn = drawnOn(screen, calls);
    for (const Call& call : calls) {
        SCOPED_TRACE(testing::Message() << "screen " << screen << ", call " << call.n);
        ASSERT_EQ(drawn.count(call.n), 1u);
        EXPECT_EQ(drawn.at(call.n), expectedPixels(call, palette[call.phase]));
    }
}

// Screen 0 goes through the same positions every 22,320 calls (720 turns of the frame, 720
// steps of the orbits) while the phase moves on, so calls 720, 23,040 and 45,360 show every
// colour of moon 4, which is off the screen on the phase-changing calls.
TEST(OrbitsRadian, CallsSetTheirNineMoonsInTheColoursOfTheirPhase)
{
    // clang-format off
    expectCalls(0, kRadianPalette, {
        {1, 0, {{{431, 179}, {431, 99}, {431, 19}, {431, -60}, {-26, -65}, {-28, -63}, {-28, -63}, {-28, -63}, {-28, -63}}}},
        // The top satellites' moons come out at y -0.x and truncate onto row 0; moons 2 and 4
        // and the centre satellite's moon would land a pixel further had the planet or the
        // satellite they circle not been truncated first.
        {420, 0, {{{410, 187}, {443, 114}, {477, 42}, {510, -29}, {388, 256}, {30, 0}, {750, 0}, {30, 519}, {750, 519}}}},
        // Frame 0: every moon straight above what it circles.
        {720, 0, {{{315, 315}, {247, 357}, {179, 400}, {112, 443}, {374, 287}, {16, 29}, {736, 29}, {16, 549}, {736, 549}}}},
        {22320, 1, {{{400, 162}, {400, 82}, {400, 2}, {400, -78}, {400, 242}, {40, -13}, {760, -13}, {40, 507}, {760, 507}}}},
        {23040, 1, {{{315, 315}, {247, 357}, {179, 400}, {112, 443}, {374, 287}, {16, 29}, {736, 29}, {16, 549}, {736, 549}}}},
        {44640, 2, {{{400, 162}, {400, 82}, {400, 2}, {400, -78}, {400, 242}, {40, -13}, {760, -13}, {40, 507}, {760, 507}}}},
        {45360, 2, {{{315, 315}, {247, 357}, {179, 400}, {112, 443}, {374, 287}, {16, 29}, {736, 29}, {16, 549}, {736, 549}}}},
        {66960, 0, {{{400, 162}, {400, 82}, {400, 2}, {400, -78}, {400, 242}, {40, -13}, {760, -13}, {40, 507}, {760, 507}}}},
    });
    // clang-format on
}

// Screen 1's positions repeat every 44,640 calls: orbits 2 and 4 take two turns of orbit 1
// for one of their own.
TEST(OrbitsTable, CallsSetTheirNineMoonsInTheColoursOfTheirPhase)
{
    // clang-format off
    expectCalls(1, kTablePalette, {
        {1, 0, {{{400, 162}, {400, 82}, {400, 2}, {400, -77}, {-49, -77}, {-49, -74}, {-49, -74}, {-49, -74}, {-49, -74}}}},
        // The satellites are placed: the top two moons fall above the screen.
        {6, 0, {{{401, 162}, {401, 82}, {401, 2}, {401, -77}, {401, 242}, {41, -12}, {761, -12}, {41, 507}, {761, 507}}}},
        // Row 0 from y -0.x, and moons 1 and 3, the centre satellite's and the corner ones a
        // pixel off had their centres not been truncated.
        {120, 0, {{{434, 180}, {432, 100}, {438, 20}, {432, -59}, {424, 255}, {61, 0}, {781, 0}, {61, 519}, {781, 519}}}},
        {720, 0, {{{419, 164}, {400, 82}, {451, 7}, {400, -78}, {405, 242}, {45, -13}, {765, -13}, {45, 507}, {765, 507}}}},
        // Orbit 1 reaches 361 on call 11,191: planet 2 moves from (400, 120) to (401, 120), and
        // its moon lands at 390, not 389; on the call before, 391 would mean it moved early.
        {11190, 0, {{{390, 436}, {390, 156}, {390, 596}, {390, -3}, {392, 357}, {33, 92}, {753, 92}, {33, 612}, {753, 612}}}},
        {11191, 0, {{{388, 435}, {390, 156}, {386, 595}, {391, -2}, {-57, -23}, {-56, -25}, {-56, -25}, {-56, -25}, {-56, -25}}}},
        // Moon 4 on the screen in each phase.
        {14400, 0, {{{321, 323}, {541, 151}, {195, 422}, {667, 52}, {376, 290}, {17, 32}, {737, 32}, {17, 552}, {737, 552}}}},
        {22320, 1, {{{400, 162}, {400, 442}, {400, 2}, {400, 602}, {400, 242}, {40, -13}, {760, -13}, {40, 507}, {760, 507}}}},
        {36720, 1, {{{321, 323}, {258, 372}, {195, 422}, {132, 471}, {376, 290}, {17, 32}, {737, 32}, {17, 552}, {737, 552}}}},
        {44640, 2, {{{400, 162}, {400, 82}, {400, 2}, {400, -78}, {400, 242}, {40, -13}, {760, -13}, {40, 507}, {760, 507}}}},
        {59040, 2, {{{321, 323}, {541, 151}, {195, 422}, {667, 52}, {376, 290}, {17, 32}, {737, 32}, {17, 552}, {737, 552}}}},
        {66960, 0, {{{400, 162}, {400, 442}, {400, 2}, {400, 602}, {400, 242}, {40, -13}, {760, -13}, {40, 507}, {760, 507}}}},
    });
    // clang-format on
}

// 719 calls of screen 0, then screen 1 for five calls, back to screen 0 for one and to screen 1
// for one more. Each screen continues from its own counters, untouched by the other's calls,
// and each time on a screen cleared by the switch (the whole screen holds that one call's pixels
// and nothing else).
// Screen 0 reads its sines and cosines of whole radians from a table: every entry must be
// the very double that the mathematics library returns, bit for bit.
TEST(OrbitsRadian, TheRadianTableHoldsWhatSinAndCosReturn)
{
    ProgramRun run;
    int differ = 0;
    run.onGreeting(0, [&](std::uint64_t) {
        CScreenWnd& wnd = *ProgramRun::wnd();
        for (int i = 0; i < 720; ++i) {
            // Through volatile, so that each call is made as written.
            volatile double angle = i;
            const double s = std::sin(angle);
            const double c = std::cos(angle);
            const double fromTableS = wnd.SinOfRadians(i);
            const double fromTableC = wnd.CosOfRadians(i);
            const bool same = std::memcmp(&s, &fromTableS, sizeof s) == 0 &&
                              std::memcmp(&c, &fromTableC, sizeof c) == 0;
            if (!same)
                ADD_FAILURE() << "entry " << i << ": " << fromTableS << ", " << fromTableC
                              << " for " << s << ", " << c;
            differ += same ? 0 : 1;
        }
        run.display.inputNow(ProgramRun::key(VK_ESCAPE));
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(differ, 0);
}

TEST(Orbits, EachScreenKeepsItsOwnCountersAcrossSwitches)
{
    // clang-format off
    const Call radian720 = {720, 0, {{{315, 315}, {247, 357}, {179, 400}, {112, 443}, {374, 287}, {16, 29}, {736, 29}, {16, 549}, {736, 549}}}};
    const Call table1 = {1, 0, {{{400, 162}, {400, 82}, {400, 2}, {400, -77}, {-49, -77}, {-49, -74}, {-49, -74}, {-49, -74}, {-49, -74}}}};
    const Call table6 = {6, 0, {{{401, 162}, {401, 82}, {401, 2}, {401, -77}, {401, 242}, {41, -12}, {761, -12}, {41, 507}, {761, 507}}}};
    // clang-format on

    ProgramRun run;
    std::vector<std::pair<int, Pixels>> seen;  // screen, whole screen after the pass
    auto keys = [&run](int n) {
        for (int i = 0; i < n; ++i) run.display.inputNow(ProgramRun::key(' '));
    };
    auto look = [&run, &seen] { seen.emplace_back(ProgramRun::wnd()->m_nScreen, nonBlack(run)); };
    run.onGreeting(0, [&](std::uint64_t at) {
        run.display.afterPass(at + 719, [&] { keys(1); });
        run.display.afterPass(at + 720, look);
        run.display.afterPass(at + 724, [&] { keys(7); });  // 2, 3, ..., 7, 0: no pass between
        run.display.afterPass(at + 725, [&] {
            look();
            keys(1);
        });
        run.display.afterPass(at + 726, [&] {
            look();
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
        });
    });
    EXPECT_EQ(run.run(), 0);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, 1);
    EXPECT_EQ(seen[0].second, expectedPixels(table1, kTablePalette[0]));
    EXPECT_EQ(seen[1].first, 0);
    EXPECT_EQ(seen[1].second, expectedPixels(radian720, kRadianPalette[0]));
    EXPECT_EQ(seen[2].first, 1);
    EXPECT_EQ(seen[2].second, expectedPixels(table6, kTablePalette[0]));
}

}  // namespace
