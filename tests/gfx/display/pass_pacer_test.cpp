#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "gfx/display/pass_pacer.h"

namespace {

constexpr std::uint64_t kMs = 1'000'000;  // ticks of a nanosecond clock

// A loop whose passes each cost `cost` ticks; keeps the longest time between clock reads.
struct Loop {
    gfx::PassPacer pacer;
    std::uint64_t now = 0;
    std::uint64_t lastRead = 0;
    std::uint64_t longestGap = 0;  // the longest stretch without a read, the open one included

    Loop() { pacer.start(now, kMs); }

    void run(std::uint64_t cost, int passes)
    {
        for (int i = 0; i < passes; ++i) {
            now += cost;
            if (pacer.tick()) {
                pacer.read(now);
                longestGap = std::max(longestGap, now - lastRead);
                lastRead = now;
            }
        }
        longestGap = std::max(longestGap, now - lastRead);
    }
};

TEST(PassPacer, ReadsAboutOncePerPeriodWhateverAPassCosts)
{
    struct Case {
        std::uint64_t cost;
        std::uint64_t maxGap;  // the longest time between reads once the stride has settled
    };
    const Case cases[] = {
        {150, 256 * 150},  // a fast screen: the stride at its cap, still far under a period
        {10'000, kMs + 10'000},
        {300'000, kMs + 300'000},
        {27 * kMs, 27 * kMs},  // a pass longer than a period: every pass reads
    };
    for (const Case& c : cases) {
        Loop loop;
        loop.run(c.cost, 5000);
        loop.longestGap = 0;
        loop.run(c.cost, 5000);
        EXPECT_LE(loop.longestGap, c.maxGap) << "pass cost " << c.cost;
    }
}

TEST(PassPacer, AfterInputASlowScreenReadsWithinTwoOfItsPasses)
{
    Loop loop;
    loop.run(150, 100'000);
    ASSERT_EQ(loop.pacer.stride(), gfx::PassPacer::kMaxStride);

    // A key brings up a screen whose passes cost 27 ms each (the bubbles in a sanitizer build).
    loop.pacer.relearn();
    loop.longestGap = 0;
    loop.run(27 * kMs, 50);
    EXPECT_LE(loop.longestGap, 2 * 27 * kMs);
    EXPECT_EQ(loop.pacer.stride(), 1u);
}

TEST(PassPacer, ReadNextReadsOnTheVeryNextPass)
{
    Loop loop;
    loop.run(150, 100'000);
    loop.pacer.readNext();
    EXPECT_TRUE(loop.pacer.tick());
}

}  // namespace
