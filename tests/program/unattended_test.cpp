// The program with nobody at the keys (the screen saver's way): no greeting shown, the first
// screen picked by key presses, and the next screen begun from its clear once every cycle of
// virtual time; for velloran --saver, the person's return ends it, and a mouse that only
// twitches does not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/display/unattended_display.h"
#include "program_run.h"

namespace {

struct Clear {
    std::uint64_t ms;  // virtual time of the pass that clears
    int screen;
};

// Runs the program behind an UnattendedDisplay for `runMs` of virtual time after its first
// clear, then presses ESC; returns every clear, times counted from the first.
std::vector<Clear> clearsOf(gfx::Autopilot plan, std::uint64_t runMs, std::uint32_t msPerPass = 1)
{
    ProgramRun run;
    run.display.setMsPerPass(msPerPass);
    gfx::UnattendedDisplay unattended(run.display, plan);
    gfx::installDisplay(&unattended);

    std::vector<Clear> clears;
    bool ended = false;
    auto watch = [&] {
        CScreenWnd* w = ProgramRun::wnd();
        if (ended || !w || !w->m_bStarted) return;
        const std::uint64_t now = run.display.virtualClock().nowMs();
        if (!w->m_bCleared) clears.push_back({now, w->m_nScreen});
        if (!clears.empty() && now - clears.front().ms >= runMs) {
            ended = true;
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
        }
    };
    const std::uint64_t maxPasses = runMs / msPerPass + 1000;
    for (std::uint64_t pass = 1; pass <= maxPasses; ++pass) run.display.onPass(pass, watch);

    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(ended) << "the run did not last " << runMs << " ms of virtual time";
    // Answered in front of the display: nothing reached it.
    EXPECT_TRUE(run.display.messageBoxes().empty());
    const std::uint64_t first = clears.empty() ? 0 : clears.front().ms;
    for (Clear& c : clears) c.ms -= first;
    return clears;
}

TEST(Unattended, EveryCycleTheNextScreenBeginsFromItsClear)
{
    const std::uint32_t cycle = 1000;
    const std::uint32_t msPerPass = 5;
    const std::vector<Clear> clears =
        clearsOf({.cycleMs = cycle, .firstKeys = 0}, 9 * cycle + cycle / 2, msPerPass);

    ASSERT_EQ(clears.size(), 10u);
    for (std::size_t k = 0; k < clears.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(clears[k].screen, static_cast<int>(k % 8));
        if (k == 0) continue;
        // On the beat, late by no more than the step under way when it fell due (screen 7's
        // sleeps a second, screen 5's 10 ms) and the pass that takes the key.
        const std::uint64_t beat = k * cycle;
        const std::uint64_t slack = (clears[k - 1].screen == 7 ? 1000 : 10) + 3 * msPerPass;
        EXPECT_GE(clears[k].ms + msPerPass, beat);
        EXPECT_LE(clears[k].ms, beat + slack);
    }
}

// One program per process (its screens keep their state in statics), so one case per test.
class UnattendedFirstScreen : public testing::TestWithParam<unsigned> {};

TEST_P(UnattendedFirstScreen, IsPickedByKeysAndNoCycleStaysOnIt)
{
    const unsigned first = GetParam();
    const std::vector<Clear> clears = clearsOf({.cycleMs = 0, .firstKeys = first}, 120000, 5);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].screen, static_cast<int>(first));
}

INSTANTIATE_TEST_SUITE_P(Screens, UnattendedFirstScreen, testing::Values(0u, 3u, 7u));

gfx::InputEvent pointerAt(int x, int y)
{
    return gfx::InputEvent{.kind = gfx::InputKind::PointerMove, .x = x, .y = y};
}

struct Return {
    const char* name;
    gfx::InputEvent input;  // after the pointer came to (100, 100), within the second
    bool ends;
};

class UnattendedReturn : public testing::TestWithParam<Return> {};

// The show runs 200 passes of 1 ms; the pointer comes to (100, 100) after pass 50, the input
// after pass 100. It ends there with status 0, the program never stepping on a screen for it;
// or it runs on until the ESC after pass 200 (ESC is the person too).
TEST_P(UnattendedReturn, EndsTheShowAtOnceOrNotAtAll)
{
    ProgramRun run;
    gfx::UnattendedDisplay unattended(run.display, {.cycleMs = 0, .endsOnReturn = true});
    gfx::installDisplay(&unattended);
    run.display.inputAfterPass(50, pointerAt(100, 100));
    run.display.inputAfterPass(100, GetParam().input);
    run.display.inputAfterPass(200, ProgramRun::key(VK_ESCAPE));
    int screen = -1;
    for (std::uint64_t pass = 1; pass <= 300; ++pass)
        run.display.onPass(pass, [&] {
            if (CScreenWnd* w = ProgramRun::wnd(); w && w->m_bStarted) screen = w->m_nScreen;
        });
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(run.display.messageBoxes().empty()) << "the greeting was shown";
    EXPECT_EQ(screen, 0) << "the program took the person's input as its own";
    const std::uint64_t last = GetParam().ends ? 101 : 201;
    EXPECT_GE(run.display.passes(), last - 1);
    EXPECT_LE(run.display.passes(), last + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnattendedReturn,
    testing::Values(Return{"Key", ProgramRun::key(' '), true},
                    Return{"SysKey", {.kind = gfx::InputKind::SysKeyDown, .vk = VK_MENU}, true},
                    Return{"Button", {.kind = gfx::InputKind::LButtonDown, .x = 5, .y = 5}, true},
                    Return{"Touch", {.kind = gfx::InputKind::Touch}, true},
                    Return{"Pointer40", pointerAt(140, 100), true},
                    Return{"Pointer10", pointerAt(106, 108), true},
                    Return{"Pointer2", pointerAt(102, 100), false},
                    Return{"Pointer9", pointerAt(109, 101), false},
                    Return{"KeyUp", {.kind = gfx::InputKind::KeyUp, .vk = ' '}, false}),
    [](const testing::TestParamInfo<Return>& info) { return std::string(info.param.name); });

// A mouse that creeps, less than 10 pixels in each second, never ends it: each second is
// measured from where the pointer was at its start.
TEST(UnattendedReturn, APointerThatCreepsSlowlyDoesNotEndIt)
{
    gfx::ReturnWatch watch;
    EXPECT_FALSE(watch.cameBack(pointerAt(0, 0), 0));
    for (int k = 1; k <= 10; ++k)
        EXPECT_FALSE(watch.cameBack(pointerAt(8 * k, 0), 1001 * static_cast<std::uint64_t>(k)))
            << "second " << k;
    EXPECT_TRUE(watch.cameBack(pointerAt(90, 0), 10500));
}

// A pointer that rested long and then moves by 50 pixels at once has moved 50 in that second.
TEST(UnattendedReturn, OneMoveAfterALongRestCounts)
{
    gfx::ReturnWatch watch;
    EXPECT_FALSE(watch.cameBack(pointerAt(300, 200), 0));
    EXPECT_FALSE(watch.cameBack(pointerAt(302, 200), 60000)) << "2 pixels after a minute";
    EXPECT_TRUE(watch.cameBack(pointerAt(342, 230), 180000));
}

}  // namespace
