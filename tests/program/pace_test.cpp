// The pace of --paced and --speed through the real loop on the headless display. From the
// greeting on, its clock moves only through sleeps and waits (an idle pass costs no virtual
// time), so passes a virtual second can be counted exactly. Before it, a pass costs 1 ms, so
// that the greeting's timer comes round in an unpaced run too.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

struct PaceCase {
    int screen;
    std::vector<std::string> args;
    std::uint64_t perSecond;            // idle passes a virtual second
    int hz = gfx::kDefaultRefreshRate;  // the display's frames a second (0, 1: it does not say)
};

class Pace : public ::testing::TestWithParam<PaceCase> {};

// Passes counted over two virtual seconds, from one second after the greeting.
TEST_P(Pace, GivesEachScreenItsPassesASecond)
{
    const PaceCase c = GetParam();
    ProgramRun run;
    ProgramRun::arguments(c.args);
    run.display.setRefreshRate(c.hz);
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    int screen = -1;
    run.onGreeting(c.screen, [&](std::uint64_t) {
        run.display.setMsPerPass(0);
        const std::uint64_t t0 = run.display.clock().nowMs();
        run.display.atMs(t0 + 1000, [&] { from = run.display.passes(); });
        run.display.atMs(t0 + 3000, [&] {
            to = run.display.passes();
            screen = ProgramRun::wnd()->m_nScreen;
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
        });
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(screen, c.screen);
    EXPECT_EQ(to - from, 2 * c.perSecond);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Pace,
    ::testing::Values(
        PaceCase{0, {"--paced"}, 2000}, PaceCase{1, {"--paced"}, 2000},
        // 250 ball steps a second: the balls move once in 51 passes.
        PaceCase{2, {"--paced"}, 12750}, PaceCase{4, {"--paced"}, 30}, PaceCase{6, {"--paced"}, 80},
        // --speed multiplies, and implies --paced.
        PaceCase{4, {"--speed=2"}, 60}, PaceCase{4, {"--speed", "0.1"}, 3},
        PaceCase{6, {"--paced", "--speed=0.5"}, 40}, PaceCase{2, {"--speed=0.1"}, 1275},
        PaceCase{0, {"--speed=100"}, 200000},
        // A display that does not say its frames: the passes alone set the waits.
        PaceCase{0, {"--paced"}, 2000, 0}, PaceCase{4, {"--paced"}, 30, 1},
        PaceCase{6, {"--paced"}, 80, 0},
        // The screens that their sleeps pace keep what the sleeps give them, paced or not.
        PaceCase{3, {}, 2200}, PaceCase{3, {"--paced"}, 2200}, PaceCase{5, {}, 100},
        PaceCase{5, {"--speed=5"}, 100}, PaceCase{7, {}, 1}, PaceCase{7, {"--paced"}, 1}));

TEST(PaceKeys, AKeyDuringAPacedWaitIsHandledAtOnce)
{
    ProgramRun run;
    ProgramRun::arguments({"--paced"});
    std::uint64_t keyAt = 0;
    run.onGreeting(4, [&](std::uint64_t) {
        run.display.setMsPerPass(0);
        // Screen 4 passes every 33 1/3 ms: 1010 ms falls in a wait.
        keyAt = run.display.clock().nowMs() + 1010;
        run.display.atMs(keyAt, [&] {
            EXPECT_EQ(ProgramRun::wnd()->m_nScreen, 4);
            run.display.inputNow(ProgramRun::key('K'));
        });
        // Screen 5's first pass clears the screen, then sleeps 10 ms: this is in that sleep.
        run.display.atMs(keyAt + 5, [&] {
            EXPECT_EQ(ProgramRun::wnd()->m_nScreen, 5);
            EXPECT_TRUE(ProgramRun::wnd()->m_bCleared);
            EXPECT_EQ(run.screenAt(400, 300), RGB(0, 0, 0));
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
        });
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_GT(keyAt, 0u);
}

// The first pass of a paced screen, with the clear that shows that the key was taken, runs
// as soon as the key is handled: the pace counts from it, it does not wait one step first
// (33 ms on screen 4, a third of a second at --speed 0.1).
class PaceNewScreen : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(PaceNewScreen, StartsWithItsKey)
{
    ProgramRun run;
    ProgramRun::arguments(GetParam());
    std::uint64_t keyAt = 0;
    std::uint64_t passesAtKey = 0;
    run.onGreeting(3, [&](std::uint64_t) {
        run.display.setMsPerPass(0);
        keyAt = run.display.clock().nowMs() + 1000;
        run.display.atMs(keyAt, [&] {
            passesAtKey = run.display.passes();
            run.display.inputNow(ProgramRun::key('K'));
        });
        // Screen 3 may be in one of its 5 ms sleeps when the key comes.
        run.display.atMs(keyAt + 6, [&] {
            EXPECT_EQ(ProgramRun::wnd()->m_nScreen, 4);
            EXPECT_TRUE(ProgramRun::wnd()->m_bCleared);
            EXPECT_GT(run.display.passes(), passesAtKey);
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
        });
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_GT(keyAt, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, PaceNewScreen,
                         ::testing::Values(std::vector<std::string>{"--paced"},
                                           std::vector<std::string>{"--speed=0.1"}));

TEST(PaceSlowSteps, AStepSlowerThanItsPaceRunsAsFastAsItCanAndABusySpellBringsNoBurst)
{
    // Every pass costs 1 ms: screen 0's 2000 a second cannot be met.
    {
        ProgramRun run;
        ProgramRun::arguments({"--paced"});
        std::uint64_t from = 0;
        std::uint64_t to = 0;
        run.onGreeting(0, [&](std::uint64_t) {
            const std::uint64_t t0 = run.display.clock().nowMs();
            run.display.atMs(t0 + 1000, [&] { from = run.display.passes(); });
            run.display.atMs(t0 + 2000, [&] {
                to = run.display.passes();
                run.display.inputNow(ProgramRun::key(VK_ESCAPE));
            });
        });
        run.run();
        EXPECT_EQ(to - from, 1000u);
    }
    // Two seconds pass within one pass of screen 4: the next second has its 30 passes, not
    // the 60 missed ones on top.
    {
        ProgramRun run;
        ProgramRun::arguments({"--paced"});
        std::uint64_t from = 0;
        std::uint64_t to = 0;
        run.onGreeting(4, [&](std::uint64_t at) {
            run.display.setMsPerPass(0);
            run.display.onPass(at + 10, [&] {
                run.display.virtualClock().advance(2000);
                from = run.display.passes();
                run.display.atMs(run.display.clock().nowMs() + 1000, [&] {
                    to = run.display.passes();
                    run.display.inputNow(ProgramRun::key(VK_ESCAPE));
                });
            });
        });
        run.run();
        EXPECT_EQ(to - from, 30u);
    }
}

// The screen after `passes` passes of `screen`, from a run in a child process: the screens keep
// their state in statics, so two runs in one process would not start alike.
std::vector<std::uint32_t> screenInChild(int screen, std::uint64_t passes,
                                         const std::vector<std::string>& args)
{
    constexpr std::size_t kPixels = 800 * 600;
    void* shared =
        ::mmap(nullptr, kPixels * 4, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ProgramRun run;
        ProgramRun::arguments(args);
        run.onGreeting(screen, [&](std::uint64_t at) {
            run.display.setMsPerPass(0);
            run.display.afterPass(at + passes, [&] {
                const gfx::Surface& s = run.display.screen();
                auto* out = static_cast<std::uint32_t*>(shared);
                for (int y = 0; y < 600; ++y) {
                    for (int x = 0; x < 800; ++x) out[y * 800 + x] = s.at(x, y);
                }
                run.display.inputNow(ProgramRun::key(VK_ESCAPE));
            });
        });
        run.run();
        ::_exit(run.exitCode == 0 ? 0 : 1);
    }
    int status = -1;
    if (child > 0) ::waitpid(child, &status, 0);
    std::vector<std::uint32_t> pixels;
    if (child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        pixels.resize(kPixels);
        std::memcpy(pixels.data(), shared, kPixels * 4);
    }
    ::munmap(shared, kPixels * 4);
    return pixels;
}

TEST(PacePictures, APacedPassDrawsWhatAnUnpacedOneDraws)
{
    struct Shot {
        int screen;
        std::uint64_t passes;
    };
    for (const Shot shot : {Shot{2, 51 * 20}, Shot{4, 90}, Shot{6, 160}}) {
        const std::vector<std::uint32_t> flat = screenInChild(shot.screen, shot.passes, {});
        const std::vector<std::uint32_t> paced =
            screenInChild(shot.screen, shot.passes, {"--speed=3"});
        ASSERT_EQ(flat.size(), 800u * 600u) << shot.screen;
        ASSERT_EQ(paced.size(), flat.size()) << shot.screen;
        std::size_t differ = 0;
        for (std::size_t i = 0; i < flat.size(); ++i) differ += flat[i] != paced[i];
        EXPECT_EQ(differ, 0u) << "pixels that differ on screen " << shot.screen;
        // A picture that the passes changed, not the clear alone.
        std::size_t lit = 0;
        for (const std::uint32_t p : flat) lit += (p & 0xFFFFFF) != 0;
        EXPECT_GT(lit, 0u) << shot.screen;
    }
}

}  // namespace
