// Screens 0, 1 and 7. The orbit screens run flat out, so a whole idle pass (the loop's client
// context, the step's own and nine pixels) is their cost; the 36 sines and cosines of screen 0
// alone show how much of it is mathematics. The mosaic's second of sleep is free on the virtual
// clock, which leaves its 768 brushes and squares.
#include <cmath>

#include "program_bench.h"

static void BM_OrbitsRadianIdlePass(benchmark::State& state)
{
    benchOnScreen(state, 0, [](CScreenWnd& wnd) { wnd.RenderFrame(); });
}
BENCHMARK(BM_OrbitsRadianIdlePass);

static void BM_OrbitsTableIdlePass(benchmark::State& state)
{
    benchOnScreen(state, 1, [](CScreenWnd& wnd) { wnd.RenderFrame(); });
}
BENCHMARK(BM_OrbitsTableIdlePass);

// As one call of screen 0 with its satellites placed: 4 planets, 5 satellites and 9 moons, a
// sine and a cosine each, on counter values that move the way the screen's do. Each argument
// goes through DoNotOptimize so that all 36 calls are made; in the screen itself the compiler
// is free to merge the repeated ones (and does: five sincos calls).
static void BM_OrbitsRadian36SinCos(benchmark::State& state)
{
    auto sinOf = [](double a) {
        benchmark::DoNotOptimize(a);
        return std::sin(a);
    };
    auto cosOf = [](double a) {
        benchmark::DoNotOptimize(a);
        return std::cos(a);
    };
    int nFrame = 0;
    int nOrbit = 0;
    int nSlowTick = 0;
    for (auto _ : state) {
        nFrame = nFrame == 719 ? 0 : nFrame + 1;
        if (++nSlowTick > 30) {
            nSlowTick = 0;
            nOrbit = nOrbit == 719 ? 0 : nOrbit + 1;
        }
        const double dOrbit = nOrbit;
        const double dFrame = nFrame;
        double dSum = 0;
        for (int k = 0; k < 9; ++k) dSum += sinOf(dOrbit) + cosOf(dOrbit);
        for (int k = 0; k < 9; ++k) dSum += sinOf(dFrame) + cosOf(dFrame);
        benchmark::DoNotOptimize(dSum);
    }
}
BENCHMARK(BM_OrbitsRadian36SinCos);

static void BM_MosaicCallWithoutItsSleep(benchmark::State& state)
{
    benchOnScreen(state, 7, [](CScreenWnd& wnd) { wnd.DrawMosaic(); });
}
BENCHMARK(BM_MosaicCallWithoutItsSleep);
