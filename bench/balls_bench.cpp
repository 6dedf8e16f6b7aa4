// One step of each ball screen, drawn straight onto the headless screen: the pass over the balls
// and their circles.
#include "program_bench.h"

static void BM_DrawTwoBallsStep(benchmark::State& state)
{
    benchOnScreen(state, 2, [](CScreenWnd& wnd) { wnd.DrawTwoBalls(); });
}
BENCHMARK(BM_DrawTwoBallsStep);

static void BM_DrawTenBallsStep(benchmark::State& state)
{
    benchOnScreen(state, 6, [](CScreenWnd& wnd) { wnd.DrawTenBalls(); });
}
BENCHMARK(BM_DrawTenBallsStep);
