// Long runs: every screen through its long cycles, and a tour of all eight with keys between
// passes. Nothing may grow: the live GDI object count ends where it started, and resident memory
// stays within a small margin of what it was after the first lap.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>

#include "program_run.h"

#if defined(__SANITIZE_ADDRESS__)
// Freed memory waits in a quarantine before reuse; keep it small so that resident memory says
// something about leaks.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
constexpr long kMarginKb = 24 * 1024;
#else
constexpr long kMarginKb = 4 * 1024;
#endif

namespace {

long residentKb()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct SoakCase {
    const char* name;
    int screen;
    std::uint64_t passes;
};

class Soak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(Soak, NothingGrows)
{
    const SoakCase c = GetParam();
    ProgramRun run;
    std::size_t objectsAfterFirstLap = 0;
    long residentAfterFirstLap = 0;
    const std::uint64_t firstLap = c.passes / 10;
    run.onGreeting(c.screen, [&](std::uint64_t at) {
        run.display.afterPass(at + firstLap, [&] {
            objectsAfterFirstLap = gfx::liveObjectCount();
            residentAfterFirstLap = residentKb();
        });
        run.display.afterPass(at + c.passes, [&] {
            EXPECT_EQ(ProgramRun::wnd()->m_nScreen, c.screen);
            EXPECT_EQ(gfx::liveObjectCount(), objectsAfterFirstLap);
            EXPECT_LE(residentKb() - residentAfterFirstLap, kMarginKb);
            std::printf(
                "soak %s: %llu passes, live objects %zu -> %zu, resident %ld kB -> %ld kB\n",
                c.name, static_cast<unsigned long long>(c.passes), objectsAfterFirstLap,
                gfx::liveObjectCount(), residentAfterFirstLap, residentKb());
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
        });
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.display.passes(), run.greeted + c.passes);
    EXPECT_EQ(gfx::liveObjectCount(), gfx::stockObjectCount());
}

// Screens 0 and 1: all three colour phases and back (66,960 calls), orbits 2 and 4 of screen 1
// through a whole turn; screen 2: 1,000 draws; screen 3: two sweeps up and down; screen 4: more
// than five wraps of the bubbles; screen 6: 100,000 steps; screen 7: 200 grids.
INSTANTIATE_TEST_SUITE_P(
    Screens, Soak,
    ::testing::Values(SoakCase{"orbits_radian", 0, 67000}, SoakCase{"orbits_table", 1, 67000},
                      SoakCase{"two_balls", 2, 51000}, SoakCase{"hue_sweep", 3, 16000},
                      SoakCase{"bubbles", 4, 2000}, SoakCase{"sprites", 5, 10000},
                      SoakCase{"ten_balls", 6, 100000}, SoakCase{"mosaic", 7, 200}),
    [](const ::testing::TestParamInfo<SoakCase>& info) { return std::string(info.param.name); });

TEST(SoakTour, AllEightScreensSeveralTimesRound)
{
    ProgramRun run;
    constexpr int kLaps = 4;
    constexpr std::uint64_t kPassesPerScreen = 150;
    std::size_t objectsAfterFirstLap = 0;
    long residentAfterFirstLap = 0;
    run.onGreeting(0, [&](std::uint64_t at) {
        for (int k = 1; k <= 8 * kLaps; ++k) {
            run.display.afterPass(at + kPassesPerScreen * static_cast<std::uint64_t>(k), [&, k] {
                EXPECT_EQ(ProgramRun::wnd()->m_nScreen, (k - 1) % 8);
                if (k == 8) {
                    objectsAfterFirstLap = gfx::liveObjectCount();
                    residentAfterFirstLap = residentKb();
                }
                run.display.inputNow(ProgramRun::key(k == 8 * kLaps ? VK_ESCAPE : 'N'));
            });
        }
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.display.passes(), run.greeted + kPassesPerScreen * 8 * kLaps);
    EXPECT_EQ(gfx::liveObjectCount(), gfx::stockObjectCount());
    EXPECT_GT(objectsAfterFirstLap, 0u);
    EXPECT_LE(residentKb() - residentAfterFirstLap, kMarginKb);
}

}  // namespace
