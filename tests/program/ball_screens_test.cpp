// Screens 2 and 6 through the real loop: what one step draws, the pace of screen 2, and the ball
// set the two screens share.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "program_run.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);

const COLORREF kTenColours[10] = {
    RGB(0, 0, 255),    RGB(255, 0, 0),    RGB(255, 255, 0), RGB(50, 205, 50), RGB(255, 0, 255),
    RGB(244, 164, 96), RGB(255, 20, 147), RGB(0, 255, 255), RGB(0, 191, 255), RGB(255, 239, 213),
};

// A circle in the 100 x 100 box at (x, y), in drawing order.
struct Circle {
    int x, y;
    COLORREF fill;
};

double distanceToCentre(const Circle& c, int px, int py)
{
    const double dx = px + 0.5 - (c.x + 50);
    const double dy = py + 0.5 - (c.y + 50);
    return std::sqrt(dx * dx + dy * dy);
}

// Index of the last circle that may cover the pixel, -1 when none can.
int topCircle(const std::vector<Circle>& circles, int px, int py, int below = -1)
{
    const int from = below < 0 ? static_cast<int>(circles.size()) - 1 : below - 1;
    for (int k = from; k >= 0; --k) {
        if (distanceToCentre(circles[k], px, py) <= 51) return k;
    }
    return -1;
}

struct CircleCheck {
    int wrong = 0;    // pixels that break the picture
    int covered = 0;  // fill pixels of a circle over the fill of an earlier one
};

// Checks the whole screen against the circles drawn in order on `background`: away from every
// circle the background, well inside the topmost circle its fill, a black rim at the box's edge
// midpoints wherever no later circle lies over them. The ellipse's exact edge is left to the
// rasterizer.
CircleCheck checkCircles(const ProgramRun& run, const std::vector<Circle>& circles,
                         COLORREF background)
{
    CircleCheck result;
    auto expectAt = [&](int px, int py, COLORREF want) {
        const COLORREF got = run.screenAt(px, py);
        if (got != want && result.wrong++ < 5) {
            ADD_FAILURE() << "pixel (" << px << ", " << py << ") is " << std::hex << got
                          << ", expected " << want;
        }
    };
    for (int py = 0; py < 600; ++py) {
        for (int px = 0; px < 800; ++px) {
            const int top = topCircle(circles, px, py);
            if (top < 0) {
                expectAt(px, py, background);
            } else if (distanceToCentre(circles[top], px, py) < 45) {
                expectAt(px, py, circles[top].fill);
                for (int k = 0; k < top; ++k) {
                    if (distanceToCentre(circles[k], px, py) < 45) {
                        ++result.covered;
                        break;
                    }
                }
            }
        }
    }
    for (int k = 0; k < static_cast<int>(circles.size()); ++k) {
        const Circle& c = circles[k];
        const int rim[][2] = {
            {c.x, c.y + 50}, {c.x + 2, c.y + 50}, {c.x + 99, c.y + 50}, {c.x + 97, c.y + 50},
            {c.x + 50, c.y}, {c.x + 50, c.y + 2}, {c.x + 50, c.y + 99}, {c.x + 50, c.y + 97},
        };
        for (const auto& p : rim) {
            bool hidden = false;
            for (int later = k + 1; later < static_cast<int>(circles.size()); ++later) {
                hidden = hidden || distanceToCentre(circles[later], p[0], p[1]) <= 51;
            }
            if (!hidden) expectAt(p[0], p[1], kBlack);
        }
    }
    return result;
}

int pixelsOtherThan(const ProgramRun& run, COLORREF colour)
{
    int n = 0;
    for (int py = 0; py < 600; ++py) {
        for (int px = 0; px < 800; ++px) n += run.screenAt(px, py) != colour;
    }
    return n;
}

void paintScreen(ProgramRun& run, COLORREF colour)
{
    run.display.screen().fill(gfx::toPixel(colour));
}

std::vector<Circle> twoBalls(const CScreenWnd& w)
{
    return {{w.m_balls[0].m_x, w.m_balls[0].m_y, kRed},
            {w.m_balls[1].m_x, w.m_balls[1].m_y, kBlue}};
}

std::vector<Circle> tenBalls(const CScreenWnd& w)
{
    std::vector<Circle> circles;
    for (int k = 0; k < 10; ++k)
        circles.push_back({w.m_balls[k + 2].m_x, w.m_balls[k + 2].m_y, kTenColours[k]});
    return circles;
}

// Where a ball is and where it goes; a partner's centre matters only during a pass.
struct Motion {
    int x = 0, y = 0, dx = 0, dy = 0;
    Motion() = default;
    explicit Motion(const CBall& b) : x(b.m_x), y(b.m_y), dx(b.m_dx), dy(b.m_dy) {}
    void restore(CBall& b) const
    {
        b.SetPosition(x, y);
        b.m_dx = dx;
        b.m_dy = dy;
    }
    friend bool operator==(const Motion&, const Motion&) = default;
};

struct Snapshot {
    Motion balls[12];
    explicit Snapshot(const CScreenWnd& w)
    {
        for (int k = 0; k < 12; ++k) balls[k] = Motion(w.m_balls[k]);
    }
    void restore(CScreenWnd& w) const
    {
        for (int k = 0; k < 12; ++k) balls[k].restore(w.m_balls[k]);
    }
};

TEST(TwoBalls, TheFirstStepOnThe51stPassDrawsRedAndBlueInTheirBoxes)
{
    ProgramRun run;
    bool checked = false;
    run.onGreeting(2, [&](std::uint64_t at) {
        run.display.afterPass(at + 50, [&] {
            EXPECT_EQ(pixelsOtherThan(run, kBlack), 0) << "drawn before the 51st pass";
            EXPECT_EQ(ProgramRun::wnd()->m_balls[0].m_x, 100);
            // On white the rims show, and so does anything drawn outside the circles.
            paintScreen(run, kWhite);
        });
        run.display.afterPass(at + 51, [&] {
            checked = true;
            const CScreenWnd& w = *ProgramRun::wnd();
            EXPECT_EQ(w.m_balls[0].m_x, 101);
            EXPECT_EQ(w.m_balls[0].m_y, 151);
            EXPECT_EQ(w.m_balls[1].m_x, 471);
            EXPECT_EQ(w.m_balls[1].m_y, 401);
            EXPECT_EQ(checkCircles(run, twoBalls(w), kWhite).wrong, 0);
            EXPECT_EQ(run.screenAt(151, 201), kRed);
            EXPECT_EQ(run.screenAt(521, 451), kBlue);
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
        });
    });
    run.run();
    EXPECT_TRUE(checked);
}

TEST(TwoBalls, BlueCoversRedWhereTheyOverlap)
{
    ProgramRun run;
    run.runScreen(2, 1, [&] {
        CScreenWnd& w = *ProgramRun::wnd();
        // Level and 40 apart: red turns left, blue goes on.
        w.m_balls[0].SetPosition(300, 300);
        w.m_balls[1].SetPosition(340, 300);
        w.DrawTwoBalls();
        EXPECT_EQ(w.m_balls[0].m_x, 299);
        EXPECT_EQ(w.m_balls[1].m_x, 341);
        const CircleCheck check = checkCircles(run, twoBalls(w), kBlack);
        EXPECT_EQ(check.wrong, 0);
        EXPECT_GT(check.covered, 1000);
        EXPECT_EQ(run.screenAt(370, 351), kBlue);
        EXPECT_EQ(run.screenAt(320, 351), kRed);
    });
}

TEST(TwoBalls, StepsOnEvery51stPassAndTheCountSurvivesALeave)
{
    ProgramRun run;
    std::vector<std::uint64_t> steps;  // passes after the greeting on which ball 0 moved
    run.onGreeting(2, [&](std::uint64_t at) {
        auto last = std::make_shared<Motion>(ProgramRun::wnd()->m_balls[0]);
        for (std::uint64_t p = 1; p <= 280; ++p) {
            run.display.afterPass(at + p, [&, last, p] {
                const Motion now(ProgramRun::wnd()->m_balls[0]);
                if (now != *last) steps.push_back(p);
                *last = now;
            });
        }
        // 30 passes after the step of pass 153: over to screen 1 for 10 passes, then back.
        run.display.afterPass(at + 183, [&] {
            for (int k = 0; k < 7; ++k) run.display.inputNow(ProgramRun::key(' '));
        });
        run.display.afterPass(at + 193, [&] {
            EXPECT_EQ(ProgramRun::wnd()->m_nScreen, 1);
            run.display.inputNow(ProgramRun::key(' '));
        });
        run.display.afterPass(at + 213, [&] {
            EXPECT_EQ(ProgramRun::wnd()->m_nScreen, 2);
            EXPECT_EQ(pixelsOtherThan(run, kBlack), 0) << "only the clear until the next step";
        });
        run.display.afterPass(at + 280, [&] {
            // Screen 2 moves its own pair only.
            EXPECT_EQ(ProgramRun::wnd()->m_balls[2].m_x, 50);
            EXPECT_EQ(ProgramRun::wnd()->m_balls[11].m_y, 255);
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
        });
    });
    run.run();
    EXPECT_EQ(steps, (std::vector<std::uint64_t>{51, 102, 153, 214, 265}));
}

TEST(TenBalls, OneCallFromTheStartDrawsTheTenInOrderAndFreesItsBrushes)
{
    ProgramRun run;
    bool checked = false;
    run.runScreen(6, 1, [&] {
        checked = true;
        CScreenWnd& w = *ProgramRun::wnd();
        EXPECT_EQ(w.m_balls[2].m_x, 53);
        EXPECT_EQ(w.m_balls[2].m_y, 58);
        // Ball 3 overlaps the unseen ball 0 and turns upwards; ball 0 turns left.
        EXPECT_EQ(w.m_balls[3].m_x, 153);
        EXPECT_EQ(w.m_balls[3].m_y, 62);
        EXPECT_EQ(w.m_balls[3].m_dy, -3);
        EXPECT_EQ(w.m_balls[0].m_x, 99);
        EXPECT_EQ(w.m_balls[0].m_y, 151);

        const CircleCheck check = checkCircles(run, tenBalls(w), kBlack);
        EXPECT_EQ(check.wrong, 0);
        EXPECT_GT(check.covered, 0);
        EXPECT_EQ(run.screenAt(103, 108), kTenColours[0]);
        EXPECT_EQ(run.screenAt(203, 112), kTenColours[1]);
        EXPECT_EQ(run.screenAt(149, 201), kBlack) << "ball 0 is not drawn";
        // Balls 7 and 11 touched and overlap: 11 lies on top.
        EXPECT_EQ(run.screenAt(w.m_balls[11].m_x + 8, w.m_balls[11].m_y + 50), kTenColours[9]);
        EXPECT_LT(w.m_balls[11].m_x, w.m_balls[7].m_x + 100);

        // Further steps on white, so the rims show; no brush outlives its call.
        const std::size_t live = gfx::liveObjectCount();
        for (int call = 0; call < 5; ++call) {
            paintScreen(run, kWhite);
            w.DrawTenBalls();
            EXPECT_EQ(gfx::liveObjectCount(), live) << "call " << call;
            EXPECT_EQ(checkCircles(run, tenBalls(w), kWhite).wrong, 0) << "call " << call;
        }
    });
    EXPECT_TRUE(checked);
}

TEST(TenBalls, ScreenSixGoesOnWhereItStoppedAfterAVisitToScreenTwo)
{
    ProgramRun run;
    run.onGreeting(6, [&](std::uint64_t at) {
        auto left = std::make_shared<Snapshot>(*ProgramRun::wnd());
        auto expected = std::make_shared<Snapshot>(*ProgramRun::wnd());
        run.display.afterPass(at + 10, [&, left] {
            *left = Snapshot(*ProgramRun::wnd());
            for (int k = 0; k < 4; ++k) run.display.inputNow(ProgramRun::key(' '));
        });
        run.display.afterPass(at + 112, [&, left, expected] {
            CScreenWnd& w = *ProgramRun::wnd();
            EXPECT_EQ(w.m_nScreen, 2);
            for (int k = 2; k < 12; ++k) EXPECT_EQ(Motion(w.m_balls[k]), left->balls[k]) << k;
            for (int k = 0; k < 2; ++k) EXPECT_NE(Motion(w.m_balls[k]), left->balls[k]) << k;
            // What one pass over all twelve makes of the balls as they stand now.
            const Snapshot now(w);
            w.MoveBalls(12);
            *expected = Snapshot(w);
            now.restore(w);
            for (int k = 0; k < 4; ++k) run.display.inputNow(ProgramRun::key(' '));
        });
        run.display.afterPass(at + 113, [&, expected] {
            const CScreenWnd& w = *ProgramRun::wnd();
            EXPECT_EQ(w.m_nScreen, 6);
            for (int k = 0; k < 12; ++k) EXPECT_EQ(Motion(w.m_balls[k]), expected->balls[k]) << k;
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
        });
    });
    run.run();
}

}  // namespace
