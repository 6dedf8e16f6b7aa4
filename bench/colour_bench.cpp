// The colour screens' steps: the bubble rain (3500 brushes and 7000 ellipses a step) and the hue
// sweep's drawing call.
#include "program_bench.h"

// The pass that clears the screen has placed the bubbles already: every step here only moves
// and draws.
static void BM_BubblesStep(benchmark::State& state)
{
    benchOnScreen(state, 4, [](CScreenWnd& wnd) { wnd.DrawBubbles(); });
}
BENCHMARK(BM_BubblesStep)->Unit(benchmark::kMillisecond);
