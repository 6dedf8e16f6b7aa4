// The loop's own cost: one whole idle pass (RenderFrame with its client DC) that draws nothing.
#include "program_bench.h"

static void BM_IdlePassNothingToDraw(benchmark::State& state)
{
    benchOnScreen(state, 0, [](CScreenWnd& wnd) {
        wnd.m_nScreen = 99;  // a screen number with no step
        wnd.RenderFrame();
    });
}
BENCHMARK(BM_IdlePassNothingToDraw);
