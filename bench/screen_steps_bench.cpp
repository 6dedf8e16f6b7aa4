// Every screen as the loop runs it, and the steps the comparison table needs with their
// references measured in the same run: a memcpy and a plain 32-bit fill of the same pixels.
// Sleeps cost nothing on the virtual clock.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "gfx/pixels/surface.h"
#include "program_bench.h"
#include "screens/hue_sweep.h"

namespace {

// A whole idle pass of screens 2 to 7 (0 and 1 are in orbits_bench.cpp): RenderFrame with its
// client context, the dispatch and the step.
void BM_WholePass(benchmark::State& state)
{
    benchOnScreen(state, static_cast<int>(state.range(0)),
                  [](CScreenWnd& wnd) { wnd.RenderFrame(); });
}
BENCHMARK(BM_WholePass)->DenseRange(2, 7)->ArgName("screen");

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// One screen 3 call that draws (its pace set so that it does), timed alone; beside it, in the
// counter fill_ns, a plain 32-bit fill of the rectangle it drew, clipped to the screen, on a
// surface of its own.
void BM_HueSweepCallThatDraws(benchmark::State& state)
{
    gfx::Surface plain(800, 600, gfx::PixelFormat::Xrgb32);
    double fillSeconds = 0;
    std::int64_t draws = 0;
    benchOnScreen(state, 3, [&](CScreenWnd& wnd) {
        HueSweepRectPace() = 10;
        const DWORD before = ::GetTickCount();  // the drawing call sleeps on the virtual clock
        const auto t0 = Clock::now();
        wnd.DrawHueSweep();
        state.SetIterationTime(secondsSince(t0));
        if (::GetTickCount() == before) return;
        ++draws;
        const CBall& a = wnd.m_balls[0];
        const CBall& b = wnd.m_balls[1];
        const gfx::Rect box = gfx::Rect::fromCorners(a.m_x, a.m_y, b.m_x + 100, b.m_y + 100)
                                  .intersect(plain.bounds());
        const auto f0 = Clock::now();
        for (int y = box.top; y < box.bottom; ++y) {
            auto row = plain.row32(y);
            std::fill(row.begin() + box.left, row.begin() + box.right, gfx::Pixel(draws));
        }
        benchmark::ClobberMemory();
        fillSeconds += secondsSince(f0);
    });
    const auto n = static_cast<double>(state.iterations());
    state.counters["fill_ns"] = benchmark::Counter(fillSeconds * 1e9 / n);
    state.counters["draws"] = benchmark::Counter(static_cast<double>(draws) / n);
}
BENCHMARK(BM_HueSweepCallThatDraws)->UseManualTime();

// The whole back buffer to the screen, as screen 5 copies it.
void BM_BitBltWholeScreen(benchmark::State& state)
{
    benchOnScreen(state, 5, [](CScreenWnd& wnd) {
        CClientDC dc(&wnd);
        dc.BitBlt(0, 0, wnd.m_cxScreen, wnd.m_cyScreen, &wnd.m_memDC, 0, 0, SRCCOPY);
    });
    state.SetBytesProcessed(state.iterations() * 800 * 600 * 4);
}
BENCHMARK(BM_BitBltWholeScreen)->Unit(benchmark::kMicrosecond);

// The reference for copies: the screen's bytes with one memcpy.
void BM_Memcpy800x600(benchmark::State& state)
{
    constexpr std::size_t kBytes = 800 * 600 * 4;
    std::vector<std::uint8_t> dst(kBytes);
    std::vector<std::uint8_t> src(kBytes, 0x56);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBytes));
}
BENCHMARK(BM_Memcpy800x600)->Unit(benchmark::kMicrosecond);

}  // namespace
