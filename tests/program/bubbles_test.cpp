// Screen 4, the bubble rain, through the real loop: placement from a known seed, the fall and the
// wrap over a long run, the copy at the top edge, and what a step leaves in its context.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/framework/crt.h"
#include "program_run.h"
#include "screens/bubbles.h"

namespace {

const unsigned kSeed = 20240607;

// The platform runtime's generator, replayed independently of crt::rand.
class Replay {
public:
    explicit Replay(unsigned seed) : m_state(seed) {}
    int next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }
    int scaled(int n) { return next() / (32767 / n); }

private:
    std::uint32_t m_state;
};

struct Placed {
    CPoint pt;
    COLORREF colour;
};

std::vector<Placed> ReplayPlacement(Replay& r)
{
    std::vector<Placed> bubbles(g_nBubbles);
    for (Placed& b : bubbles) {
        b.pt.x = r.scaled(798);
        b.pt.y = r.scaled(600);
        const int blue = r.scaled(255);
        const int green = r.scaled(255);
        const int red = r.scaled(255);
        b.colour = RGB(red, green, blue);
    }
    return bubbles;
}

TEST(Bubbles, FirstCallPlacesEveryBubbleFromFiveDrawsThenLaterCallsDrawNone)
{
    Replay replay(kSeed);
    const std::vector<Placed> want = ReplayPlacement(replay);
    const int nextDraw = replay.next();

    ProgramRun run;
    int drawAfterRun = -1;
    run.onGreeting(4, [&](std::uint64_t at) {
        crt::srand(kSeed);
        run.display.afterPass(at + 1, [&] {
            const CPoint* pt = BubblePositions();
            const CHslColor* clr = BubbleColours();
            int wrong = 0;
            for (int i = 0; i < g_nBubbles; ++i) {
                // Drawn once already, so moved by 2; the colour is still the RGB it was made from.
                const bool ok = pt[i].x == want[i].pt.x && pt[i].y == want[i].pt.y + 2 &&
                                clr[i].m_rgb == want[i].colour && clr[i].m_bRgbValid;
                if (!ok && wrong++ < 5) ADD_FAILURE() << "bubble " << i;
            }
            EXPECT_EQ(wrong, 0);
        });
        run.display.afterPass(at + 40, [&] {
            drawAfterRun = crt::rand();
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
        });
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(drawAfterRun, nextDraw) << "the rain drew random numbers after placing";
}

// Every pass: each bubble either falls 2 or, on a wrap, rises 598; each stays where one of its
// circles shows; no brush survives the step. The run covers the first round and one whole round
// after it.
TEST(Bubbles, LongRunFallsWrapsEvery300CallsAndNeverLeavesTheVisibleBand)
{
    ProgramRun run;
    const std::uint64_t kCalls = 600;
    std::vector<CPoint> before(g_nBubbles);
    std::vector<std::uint64_t> wraps;
    int outside = 0;
    int wrongMove = 0;
    std::size_t objects = 0;
    run.onGreeting(4, [&](std::uint64_t at) {
        for (std::uint64_t n = 1; n <= kCalls; ++n) {
            run.display.afterPass(at + n, [&, n] {
                const CPoint* pt = BubblePositions();
                const bool wrapped = BubbleWrapCounter() == 0;
                if (wrapped) wraps.push_back(n);
                for (int i = 0; i < g_nBubbles; ++i) {
                    if (pt[i].y < -10 || pt[i].y > 1199) ++outside;
                    if (n > 1 &&
                        (pt[i].x != before[i].x || pt[i].y != before[i].y + (wrapped ? -598 : 2))) {
                        ++wrongMove;
                    }
                    before[i] = pt[i];
                }
                if (n == 1) objects = gfx::liveObjectCount();
                EXPECT_EQ(gfx::liveObjectCount(), objects) << "after call " << n;
                if (n == kCalls) run.display.inputNow(ProgramRun::key(VK_ESCAPE));
            });
        }
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(outside, 0) << "bubble positions outside [-10, 1199]";
    EXPECT_EQ(wrongMove, 0);
    EXPECT_EQ(wraps, (std::vector<std::uint64_t>{296, 596}));
}

// The last bubble is drawn over all others. Bring it to the bottom edge on a screen painted grey
// on the call before: its own circle shows cut by the bottom edge and its copy cut by the top edge.
TEST(Bubbles, ABubbleSinkingOutAtTheBottomComesInAtTheTop)
{
    Replay replay(kSeed);
    const Placed last = ReplayPlacement(replay).back();
    // Drawn at y0 + 2n until the first wrap on call 296.
    const int target = 594 + (last.pt.y & 1);
    ASSERT_LT(last.pt.y, target) << "pick another seed";
    const std::uint64_t call = static_cast<std::uint64_t>(target - last.pt.y) / 2;
    ASSERT_GE(call, 2u);

    const COLORREF grey = RGB(1, 2, 3);
    ProgramRun run;
    int ownFill = 0, copyFill = 0, elsewhere = 0;
    run.onGreeting(4, [&](std::uint64_t at) {
        crt::srand(kSeed);
        run.display.afterPass(at + call - 1, [&] {
            CClientDC dc(ProgramRun::wnd());
            dc.FillSolidRect(0, 0, 800, 600, grey);
        });
        run.display.afterPass(at + call, [&] {
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
            ASSERT_EQ(BubblePositions()[g_nBubbles - 1].y, target);
            const int x = last.pt.x;
            for (int py = 0; py < 600; ++py) {
                for (int px = x; px < x + 11 && px < 800; ++px) {
                    const COLORREF c = run.screenAt(px, py);
                    const bool fill = c == last.colour;
                    if (py >= target) {
                        ownFill += fill;
                    } else if (py < target - 589) {
                        copyFill += fill;
                    } else if (fill) {
                        ++elsewhere;
                    }
                }
            }
        });
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_GT(ownFill, 0);
    EXPECT_GT(copyFill, 0);
    EXPECT_EQ(elsewhere, 0) << "its colour between the two cut circles";
}

// A step on a context that holds other objects leaves the stock black pen and white brush
// selected in it, and deletes every brush it made.
TEST(Bubbles, AStepLeavesTheStockPenAndBrushSelectedAndNoBrushBehind)
{
    ProgramRun run;
    run.runScreen(4, 2, [&] {
        CScreenWnd* wnd = ProgramRun::wnd();
        CClientDC dc(wnd);
        dc.SelectObject(&wnd->m_redBrush);
        dc.SelectStockObject(NULL_PEN);
        const std::size_t objects = gfx::liveObjectCount();
        DrawBubblesOn(*wnd, dc);
        EXPECT_EQ(gfx::liveObjectCount(), objects);
        EXPECT_EQ(::SelectObject(dc, ::GetStockObject(NULL_PEN)), ::GetStockObject(BLACK_PEN));
        EXPECT_EQ(::SelectObject(dc, ::GetStockObject(NULL_BRUSH)), ::GetStockObject(WHITE_BRUSH));
    });
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
