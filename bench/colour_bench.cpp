// The colour screens' steps: the bubble rain (3500 brushes and 7000 ellipses a step) and the hue
// sweep's drawing call.
#include "program_bench.h"
#include "screens/hue_sweep.h"

// The pass that clears the screen has placed the bubbles already: every step here only moves
// and draws.
static void BM_BubblesStep(benchmark::State& state)
{
    benchOnScreen(state, 4, [](CScreenWnd& wnd) { wnd.DrawBubbles(); });
}
BENCHMARK(BM_BubblesStep)->Unit(benchmark::kMillisecond);

// Every 11th call draws: the pace is set so that each measured call is one of them.
static void BM_HueSweepDrawingCall(benchmark::State& state)
{
    benchOnScreen(state, 3, [](CScreenWnd& wnd) {
        HueSweepRectPace() = 10;
        wnd.DrawHueSweep();
    });
}
BENCHMARK(BM_HueSweepDrawingCall)->Unit(benchmark::kMicrosecond);
