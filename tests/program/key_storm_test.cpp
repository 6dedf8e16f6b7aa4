// Key storms: 10,000 key presses at once or one per pass; the show keeps drawing, ends up on the
// screen that 10,000 steps give (10,000 is a multiple of 8: screen 0), and ESC still ends it.
#include <gtest/gtest.h>

#include "program_run.h"

namespace {

TEST(KeyStorm, TenThousandKeysAtOnceAreAllHandledBeforeTheNextPass)
{
    ProgramRun run;
    run.onGreeting(0, [&](std::uint64_t at) {
        for (int i = 0; i < 10000; ++i)
            run.display.inputNow(ProgramRun::key('A' + i % 26, i % 3 == 0));
        run.display.afterPass(at + 1, [&] {
            EXPECT_EQ(ProgramRun::wnd()->m_nScreen, 0);
            EXPECT_TRUE(ProgramRun::wnd()->m_bCleared);
        });
        run.display.afterPass(at + 3, [&] {
            run.display.inputNow(ProgramRun::key('B'));
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
            run.display.inputNow(ProgramRun::key('C'));  // never handled: the window is gone
        });
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.display.passes(), run.greeted + 3);
    EXPECT_EQ(gfx::liveObjectCount(), gfx::stockObjectCount());
}

TEST(KeyStorm, OneKeyPerPassKeepsEveryScreenDrawing)
{
    ProgramRun run;
    std::uint64_t contextsBefore = 0;
    run.onGreeting(0, [&](std::uint64_t at) {
        contextsBefore = gfx::contextsCreated();
        for (std::uint64_t i = 1; i <= 10000; ++i) run.display.keyAfterPass(at + i, ' ');
        run.display.afterPass(at + 10001, [&] {
            EXPECT_EQ(ProgramRun::wnd()->m_nScreen, 0);
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
        });
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.display.passes(), run.greeted + 10001);
    // Every pass opened at least the pump's own context: drawing never stopped.
    EXPECT_GE(gfx::contextsCreated() - contextsBefore, 10001u);
}

}  // namespace
