// Screen 5's costs: one transparent draw of the largest picture (113, 144 x 148) onto the back
// buffer, and one whole step (random place, draw, full-screen copy; its sleep is free on the
// virtual clock).
#include "program_bench.h"

static void BM_DrawTransparentLargestPicture(benchmark::State& state)
{
    benchOnScreen(state, 5, [](CScreenWnd& wnd) {
        wnd.m_pSprites[113 - 109]->DrawTransparent(&wnd.m_memDC, 328, 226, RGB(255, 255, 255));
    });
}
BENCHMARK(BM_DrawTransparentLargestPicture);

static void BM_DrawSpritesStep(benchmark::State& state)
{
    benchOnScreen(state, 5, [](CScreenWnd& wnd) { wnd.DrawSprites(); });
}
BENCHMARK(BM_DrawSpritesStep);
