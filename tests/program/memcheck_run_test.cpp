// One short full run for a memory checker to watch (CTest runs this binary under valgrind's
// memcheck): the greeting answered, every screen in turn for a few hundred passes, ESC. The
// checker judges memory; the test makes sure the run really went through every screen and
// ended the normal way.
#include <gtest/gtest.h>

#include "program_run.h"

namespace {

// About twenty seconds under memcheck; screen 4's passes (7,000 ellipses each) take most of it.
constexpr std::uint64_t kPassesPerScreen = 300;

TEST(MemcheckRun, GreetingEveryScreenThenEsc)
{
    ProgramRun run;
    std::uint64_t end = 0;
    int screensSeen = 0;
    run.onGreeting(0, [&](std::uint64_t at) {
        end = at;
        for (int screen = 0; screen < 8; ++screen) {
            end += kPassesPerScreen;
            run.display.afterPass(end, [&run, &screensSeen, screen] {
                EXPECT_EQ(ProgramRun::wnd()->m_nScreen, screen);
                ++screensSeen;
                run.display.inputNow(ProgramRun::key(screen == 7 ? VK_ESCAPE : ' '));
            });
        }
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(screensSeen, 8);
    EXPECT_EQ(run.display.passes(), end);
    EXPECT_EQ(gfx::liveObjectCount(), gfx::stockObjectCount());
}

}  // namespace
