// Screen 3, the hue sweep, through the real loop: the first calls, the pace of the rectangles,
// the two turns of the counter, the colours along the circle and the rectangle between the balls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "program_run.h"
#include "screens/hue_sweep.h"

namespace {

// Checks the sweep by its counter, direction flag and rectangle pace, and by the pixels it leaves
// on the screen. Some tests let the real loop run and look in after chosen passes; others set
// those three values and call DrawHueSweep directly to reach a state at once. The counter is in
// tenths of a degree of hue, and a rectangle appears when the pace reaches 11. SweepBox recomputes
// that rectangle from the balls, so it has to be read after the step being checked.
struct Box {
    int left, top, right, bottom;  // right and bottom exclusive
};

// What the two balls span now, as the step's rectangle does.
Box SweepBox()
{
    // The corners are the top left of ball 0 and a point 100 right of and below the top left of
    // ball 1. Sorting them keeps left below right even when the balls have swapped sides.
    const CScreenWnd* wnd = ProgramRun::wnd();
    const int x0 = wnd->m_balls[0].m_x, y0 = wnd->m_balls[0].m_y;
    const int x1 = wnd->m_balls[1].m_x + 100, y1 = wnd->m_balls[1].m_y + 100;
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// A pixel inside the pen's 1-pixel outline.
COLORREF FillAt(const ProgramRun& run, const Box& b)
{
    // At a width of 3 the middle is left + 1, the one column between the outlines; anything
    // narrower would read the pen's colour instead of the fill.
    EXPECT_GE(b.right - b.left, 3);
    EXPECT_GE(b.bottom - b.top, 3);
    return run.screenAt((b.left + b.right) / 2, (b.top + b.bottom) / 2);
}

int NonBlackPixels(const ProgramRun& run)
{
    int n = 0;
    for (int y = 0; y < 600; ++y) {
        // Each comparison adds 0 or 1.
        for (int x = 0; x < 800; ++x) n += run.screenAt(x, y) != RGB(0, 0, 0);
    }
    return n;
}

TEST(HueSweep, FirstCallsCountFromElevenAndEveryEleventhDrawsAfterFiveMilliseconds)
{
    ProgramRun run;
    std::uint64_t msAfter10 = 0;
    // This only registers callbacks. They fire inside run.run(), in pass order, so the time stored
    // after pass 10 is ready for pass 11.
    run.onGreeting(3, [&](std::uint64_t at) {
        run.display.afterPass(at + 1, [&] {
            EXPECT_EQ(HueSweepCounter(), 11);
            EXPECT_EQ(HueSweepRectPace(), 1);
            EXPECT_FALSE(HueSweepFalling());
            EXPECT_EQ(NonBlackPixels(run), 0);
        });
        run.display.afterPass(at + 10, [&] {
            EXPECT_EQ(NonBlackPixels(run), 0);
            msAfter10 = run.display.virtualClock().nowMs();
        });
        run.display.afterPass(at + 11, [&] {
            EXPECT_EQ(HueSweepCounter(), 21);
            EXPECT_EQ(HueSweepRectPace(), 0);
            // An ordinary pass accounts for 1 ms, and the drawing call adds its own 5.
            EXPECT_EQ(run.display.virtualClock().nowMs() - msAfter10, 1u + 5u);
            // Counter 21 is hue 2.1, and 2.1 / 60 * 255 = 8.9 truncates to a green of 8.
            EXPECT_EQ(FillAt(run, SweepBox()), RGB(255, 8, 0));
        });
        run.display.afterPass(at + 22, [&] {
            EXPECT_EQ(HueSweepCounter(), 32);
            // The pace restarted at 0, so the second rectangle comes 11 calls later. Hue 3.2 gives
            // 13.6, truncated to 13.
            EXPECT_EQ(FillAt(run, SweepBox()), RGB(255, 13, 0));
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
        });
    });
    EXPECT_EQ(run.run(), 0);
}

TEST(HueSweep, CounterTurnsOneAbove3600AndAtZeroKeepingTheTurningValue)
{
    struct Point {
        std::uint64_t call;
        int counter;
        bool falling;
    };
    // While rising, the counter after call n is n + 10, so call 3591 reaches 3601 and turns.
    // Falling from there takes 3601 more calls, which puts zero at call 7192.
    const std::vector<Point> points = {
        {3590, 3600, false}, {3591, 3601, true}, {3592, 3600, true},
        {7191, 1, true},     {7192, 0, false},   {7193, 1, false},
    };
    ProgramRun run;
    std::size_t objects = 0;
    run.onGreeting(3, [&](std::uint64_t at) {
        // The baseline is taken after the first call, so objects that already exist by then are
        // not counted as leaks.
        run.display.afterPass(at + 1, [&] { objects = gfx::liveObjectCount(); });
        for (const Point& p : points) {
            const bool last = p.call == points.back().call;
            // The point and the flag are captured by value because they are gone by the time the
            // callback runs; run and objects outlive it.
            run.display.afterPass(at + p.call, [&run, &objects, p, last] {
                EXPECT_EQ(HueSweepCounter(), p.counter) << "call " << p.call;
                EXPECT_EQ(HueSweepFalling(), p.falling) << "call " << p.call;
                EXPECT_EQ(gfx::liveObjectCount(), objects) << "a brush was left behind";
                if (last) run.display.inputNow(ProgramRun::key(VK_ESCAPE));
            });
        }
    });
    EXPECT_EQ(run.run(), 0);
}

TEST(HueSweep, DrawingCallsFillWithTheHueOfTheirCounter)
{
    struct Case {
        int counterBefore;
        bool fallingBefore;
        int counter;
        bool falling;
        COLORREF colour;
    };
    // The counter moves before the colour is chosen: 599 rises to 600, which is hue 60, yellow.
    // The last two cases also cross a turning point, where 3601 wraps round to red.
    const std::vector<Case> cases = {
        {599, false, 600, false, RGB(255, 255, 0)},   {1199, false, 1200, false, RGB(0, 255, 0)},
        {1799, false, 1800, false, RGB(0, 255, 255)}, {2399, false, 2400, false, RGB(0, 0, 255)},
        {2999, false, 3000, false, RGB(255, 0, 255)}, {3001, true, 3000, true, RGB(255, 0, 255)},
        {3600, false, 3601, true, RGB(255, 0, 0)},    {1, true, 0, false, RGB(255, 0, 0)},
    };
    ProgramRun run;
    run.runScreen(3, 1, [&] {
        CScreenWnd* wnd = ProgramRun::wnd();
        for (const Case& c : cases) {
            HueSweepCounter() = c.counterBefore;
            HueSweepFalling() = c.fallingBefore;
            // One short of the threshold, so the very next call draws.
            HueSweepRectPace() = 10;
            wnd->DrawHueSweep();
            EXPECT_EQ(HueSweepCounter(), c.counter);
            EXPECT_EQ(HueSweepFalling(), c.falling);
            EXPECT_EQ(FillAt(run, SweepBox()), c.colour) << "counter " << c.counter;
        }
    });
    EXPECT_EQ(run.exitCode, 0);
}

// Ball 1 above and left of ball 0: the corners come in reverse order.
TEST(HueSweep, TheRectangleIsTheOneTheCornersSpanInEitherOrder)
{
    const COLORREF grey = RGB(1, 2, 3);
    ProgramRun run;
    run.runScreen(3, 1, [&] {
        CScreenWnd* wnd = ProgramRun::wnd();
        {
            // The inner scope releases this context before the step draws. The grey differs from
            // both the outline and the fill, so all three can be told apart.
            CClientDC dc(wnd);
            dc.FillSolidRect(0, 0, 800, 600, grey);
        }
        wnd->m_balls[0].SetPosition(400, 300);
        // Ball 1's corner is offset by 100, so these positions span from (200, 150) to (400, 300),
        // with ball 0 at the lower right.
        wnd->m_balls[1].SetPosition(100, 50);
        HueSweepRectPace() = 10;
        const std::size_t objects = gfx::liveObjectCount();
        wnd->DrawHueSweep();
        EXPECT_EQ(gfx::liveObjectCount(), objects);

        const Box b = SweepBox();
        // Stops the test if the corners are not in reverse order, since the edge checks would then
        // prove nothing about that case.
        ASSERT_EQ(b.left, wnd->m_balls[1].m_x + 100);
        ASSERT_EQ(b.right, wnd->m_balls[0].m_x);
        const int mx = (b.left + b.right) / 2, my = (b.top + b.bottom) / 2;
        const COLORREF black = RGB(0, 0, 0);
        // Outline on the box's edges, grey just outside it, the brush just inside.
        EXPECT_EQ(run.screenAt(b.left, my), black);
        EXPECT_EQ(run.screenAt(b.right - 1, my), black);
        EXPECT_EQ(run.screenAt(mx, b.top), black);
        EXPECT_EQ(run.screenAt(mx, b.bottom - 1), black);
        EXPECT_EQ(run.screenAt(b.left - 1, my), grey);
        EXPECT_EQ(run.screenAt(b.right, my), grey);
        EXPECT_EQ(run.screenAt(mx, b.top - 1), grey);
        EXPECT_EQ(run.screenAt(mx, b.bottom), grey);
        const COLORREF fill = run.screenAt(b.left + 1, b.top + 1);
        EXPECT_NE(fill, black);
        EXPECT_NE(fill, grey);
        // The same colour at the opposite inner corner shows that the fill reaches both ends.
        EXPECT_EQ(run.screenAt(b.right - 2, b.bottom - 2), fill);
    });
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
