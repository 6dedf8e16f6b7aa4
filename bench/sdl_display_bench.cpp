// What the real screen costs the loop: one present of the whole screen, and an idle pass on
// average (most passes only count down; some pump events or present). Needs an X server:
//   Xvfb :91 -screen 0 800x600x24 -nolisten tcp &  DISPLAY=:91 build/bench/velloran_sdl_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "gfx/sdl/sdl_display.h"

namespace {

gfx::Display* display(benchmark::State& state)
{
    static std::string whyNot;
    static std::unique_ptr<gfx::Display> d = [] {
        auto opened = gfx::openSdlDisplay(whyNot);
        if (opened) opened->windowShown({.title = "Velloran bench", .topmost = true});
        return opened;
    }();
    if (!d) state.SkipWithError(("cannot open the display: " + whyNot).c_str());
    return d.get();
}

void drain(gfx::Display& d)
{
    gfx::InputEvent e;
    while (d.pollInput(e)) {}
}

void BM_Present(benchmark::State& state)
{
    gfx::Display* d = display(state);
    if (!d) return;
    unsigned colour = 0;
    for (auto _ : state) {
        d->screen().set(0, 0, ++colour);
        d->present();
    }
    state.counters["screen_px"] = d->screenSize().width * d->screenSize().height;
    drain(*d);
}
BENCHMARK(BM_Present)->Unit(benchmark::kMicrosecond);

void BM_IdlePass(benchmark::State& state)
{
    gfx::Display* d = display(state);
    if (!d) return;
    for (auto _ : state) d->idle();
    drain(*d);
}
BENCHMARK(BM_IdlePass)->MinTime(2.0);

// The same passes timed one by one: the slow ones are the presents, so their rate is the
// present rate the pacing achieves.
void BM_IdlePassPresentRate(benchmark::State& state)
{
    gfx::Display* d = display(state);
    if (!d) return;
    using Clock = std::chrono::steady_clock;
    std::int64_t slow = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        d->idle();
        if (Clock::now() - t0 > std::chrono::microseconds(100)) ++slow;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["presents_per_s"] = static_cast<double>(slow) / seconds;
    drain(*d);
}
BENCHMARK(BM_IdlePassPresentRate)->MinTime(2.0);

}  // namespace
