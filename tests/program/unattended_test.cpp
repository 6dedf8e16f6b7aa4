// The program with nobody at the keys (the screen saver's way): no greeting shown, the first
// screen picked by key presses, and the next screen begun from its clear once every cycle of
// virtual time.
#include <gtest/gtest.h>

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

}  // namespace
