// velloran-frames under a limit of memory (ulimit -v): the picture, or one line of its own that
// says it ran short, and nothing left behind. Where memory runs out depends on how the tool was
// built, so these run in the shipped build type too (the "limits" label; see .ci/run).
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frames_run.h"

namespace fs = std::filesystem;
using namespace frames_test;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
constexpr const char* kNeedsMore =
    "AddressSanitizer needs more address space than any limit that tests this";

class FramesUnderALimit : public InFreshDir<> {};

// One line, the tool's own, that says memory ran short.
void expectShortOfMemory(const Outcome& o, rlim_t mb)
{
    EXPECT_EQ(o.status, 1) << mb << " MB: " << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << mb << " MB: " << o.err;
    EXPECT_EQ(o.err.rfind("velloran-frames: ", 0), 0u) << mb << " MB: " << o.err;
    EXPECT_NE(o.err.find("memory"), std::string::npos) << mb << " MB: " << o.err;
}

TEST_F(FramesUnderALimit, OutOfMemoryIsOneLineAndLeavesNothing)
{
    if (kAddressSanitizer) GTEST_SKIP() << kNeedsMore;
    // Between the limit below which the loader fails and the one above which the sheet fits,
    // memory runs out somewhere along the way, in the tool or in one of its children.
    int shortOfMemory = 0;
    for (rlim_t mb = 8; mb <= 24; mb += 2) {
        RunHow how;
        how.addressSpace = mb << 20;
        const Outcome o = frames({"--sheet", (dir / "sheet.png").string()}, how);
        if (o.status == 1) {
            ++shortOfMemory;
            // Ours, or libpng's own when its allocation is the one that fails.
            expectShortOfMemory(o, mb);
        } else {
            EXPECT_TRUE(o.status == 0 || o.status == 127)
                << mb << " MB: " << o.status << " " << o.err;
        }
        const std::vector<std::string> left = namesIn(dir);
        EXPECT_TRUE(left.empty() ||
                    (o.status == 0 && left == std::vector<std::string>{"sheet.png"}))
            << mb << " MB left " << left.front();
        fs::remove(dir / "sheet.png");
    }
    if (shortOfMemory == 0) GTEST_SKIP() << "no limit from 8 to 24 MB ran it short here";
}

// The first `count` of the processors the test may use (all of them for 0), for the child.
std::function<void()> onProcessors(int count)
{
    return [count] {
        cpu_set_t mine;
        CPU_ZERO(&mine);
        if (count == 0 || ::sched_getaffinity(0, sizeof mine, &mine) != 0) return;
        cpu_set_t chosen;
        CPU_ZERO(&chosen);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
            if (!CPU_ISSET(cpu, &mine)) continue;
            CPU_SET(cpu, &chosen);
            ++taken;
        }
        ::sched_setaffinity(0, sizeof chosen, &chosen);
    };
}

struct Processors {
    const char* what;
    int count;  // 0: all the test may use
};

class FramesGifUnderALimit : public FramesUnderALimit,
                             public ::testing::WithParamInterface<Processors> {};

// The colour step runs a thread for each processor the tool may use (up to a few); one that
// cannot start leaves its share to the others.
TEST_P(FramesGifUnderALimit, IsThePictureOrOneLineOfItsOwn)
{
    if (kAddressSanitizer) GTEST_SKIP() << kNeedsMore;
    int shortOfMemory = 0;
    for (const rlim_t mb : {12, 16, 20, 24, 32, 48, 64, 128}) {
        RunHow how;
        how.addressSpace = mb << 20;
        how.inChild = onProcessors(GetParam().count);
        const fs::path gif = dir / "rain.gif";
        const Outcome o =
            frames({"--gif", gif.string(), "--screen", "4", "--seconds", "0.4", "--fps", "5"}, how);
        if (o.status == 0) {
            const std::string bytes = slurp(gif);
            EXPECT_TRUE(bytes.starts_with("GIF89a") && bytes.ends_with(";")) << mb << " MB";
            EXPECT_EQ(namesIn(dir), std::vector<std::string>{"rain.gif"});
        } else {
            ++shortOfMemory;
            expectShortOfMemory(o, mb);
            EXPECT_TRUE(namesIn(dir).empty()) << mb << " MB left " << namesIn(dir).front();
        }
        // Every processor count once ended there with libgomp's lines: the GIF fits in it.
        if (mb == 128) {
            EXPECT_EQ(o.status, 0) << o.err;
        }
        fs::remove(gif);
    }
    if (shortOfMemory == 0) GTEST_SKIP() << "no limit from 12 MB up ran it short here";
}

INSTANTIATE_TEST_SUITE_P(Table, FramesGifUnderALimit,
                         ::testing::Values(Processors{"OneProcessor", 1},
                                           Processors{"TwoProcessors", 2},
                                           Processors{"AllProcessors", 0}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
