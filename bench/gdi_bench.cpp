// The primitives as the screens call them: through the object table, device contexts and a
// window's client area on the headless display.
#include <benchmark/benchmark.h>

#include "gfx/framework/framework.h"
#include "gfx/headless/headless_display.h"

namespace {

// A shown 800x600 frame window, as the program has it, without running a message loop.
struct Screen {
    gfx::HeadlessDisplay display{{800, 600}};
    CFrameWnd* wnd = new CFrameWnd;
    Screen()
    {
        gfx::installDisplay(&display);
        LPCTSTR cls =
            AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        wnd->Create(cls, "bench", WS_POPUP, RECT{-2, -2, 806, 606}, nullptr, nullptr,
                    WS_EX_TOPMOST);
        wnd->ShowWindow(SW_SHOW);
    }
    ~Screen()
    {
        wnd->DestroyWindow();  // deletes the frame
        gfx::installDisplay(nullptr);
    }
};

void BM_NineSetPixelThroughAFreshClientDC(benchmark::State& state)
{
    Screen s;
    int i = 0;
    for (auto _ : state) {
        // Made and released on every pass, so the cost of a client context is part of the figure.
        CClientDC dc(s.wnd);
        for (int k = 0; k < 9; ++k) dc.SetPixel(100 + k * 30, 100 + (i & 255), RGB(255, k * 20, 0));
        ++i;
    }
}
BENCHMARK(BM_NineSetPixelThroughAFreshClientDC);

// A window's client context got and released, as every screen step does (twice a pass on the
// orbit screens): the object layer's cost of a context.
void BM_ClientContextGotAndReleased(benchmark::State& state)
{
    Screen s;
    for (auto _ : state) {
        CClientDC dc(s.wnd);
        benchmark::DoNotOptimize(dc.m_hDC);
    }
}
BENCHMARK(BM_ClientContextGotAndReleased);

// Screen 4's pattern without its drawing: a brush made, selected with a pen, the stock pen and
// brush selected again and the brush deleted. The object layer's cost of a bubble.
void BM_BrushMadeSelectedAndDeleted(benchmark::State& state)
{
    Screen s;
    CClientDC dc(s.wnd);
    CPen pen(PS_SOLID, 3, RGB(0, 0, 0));
    int i = 0;
    for (auto _ : state) {
        CBrush brush;
        brush.CreateSolidBrush(RGB(i & 255, 100, 200));
        dc.SelectObject(&brush);
        dc.SelectObject(&pen);
        dc.SelectStockObject(BLACK_PEN);
        dc.SelectStockObject(WHITE_BRUSH);
        brush.DeleteObject();
        ++i;
    }
}
BENCHMARK(BM_BrushMadeSelectedAndDeleted);

void BM_Ellipse11WithPen3AndAFreshBrush(benchmark::State& state)
{
    Screen s;
    CClientDC dc(s.wnd);
    CPen pen(PS_SOLID, 3, RGB(0, 0, 0));
    int i = 0;
    for (auto _ : state) {
        CBrush brush(RGB(i & 255, 100, 200));
        dc.SelectObject(&brush);
        dc.SelectObject(&pen);
        // The remainders keep the whole box on the screen: at most 789 + 11 = 800 across and 589 +
        // 11 = 600 down.
        const int x = (i * 7) % 790;
        const int y = (i * 13) % 590;
        dc.Ellipse(x, y, x + 11, y + 11);
        // The stock objects go back in before the brush is destroyed at the end of the pass,
        // because a GDI object must not be deleted while a context still has it selected.
        dc.SelectStockObject(BLACK_PEN);
        dc.SelectStockObject(WHITE_BRUSH);
        ++i;
    }
}
BENCHMARK(BM_Ellipse11WithPen3AndAFreshBrush);

void BM_Ellipse100WithPen3(benchmark::State& state)
{
    Screen s;
    CClientDC dc(s.wnd);
    CPen pen(PS_SOLID, 3, RGB(0, 0, 0));
    CBrush brush(RGB(255, 0, 0));
    // Pen and brush are selected once, outside the loop, so only the drawing is timed.
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    int i = 0;
    for (auto _ : state) {
        const int x = (i * 7) % 700;
        dc.Ellipse(x, 200, x + 100, 300);
        ++i;
    }
}
BENCHMARK(BM_Ellipse100WithPen3);

void BM_Rectangle20(benchmark::State& state)
{
    Screen s;
    CClientDC dc(s.wnd);
    CBrush brush(RGB(0, 200, 0));
    dc.SelectObject(&brush);
    int i = 0;
    for (auto _ : state) {
        // 32 places at a 25-pixel pitch: i = 31 gives 780, whose right edge is exactly 800, and i
        // = 32 starts again at 5.
        const int x = 5 + 25 * (i % 32);
        dc.Rectangle(x, 100, x + 20, 120);
        ++i;
    }
}
BENCHMARK(BM_Rectangle20);

void BM_BitBltCopy800x600(benchmark::State& state)
{
    Screen s;
    CClientDC dc(s.wnd);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap back;
    // Made compatible with the window's context, not with mem: a new memory context holds a
    // monochrome bitmap, and a bitmap matched to it would be monochrome too.
    back.CreateCompatibleBitmap(&dc, 800, 600);
    mem.SelectObject(&back);
    for (auto _ : state) dc.BitBlt(0, 0, 800, 600, &mem, 0, 0, SRCCOPY);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 800 * 600 * 4);
}
BENCHMARK(BM_BitBltCopy800x600);

// The transparent draw's four blits and its temporaries, on a 150x150 picture.
void BM_MaskedDraw150(benchmark::State& state)
{
    Screen s;
    CClientDC dc(s.wnd);
    CDC target;
    target.CreateCompatibleDC(&dc);
    CBitmap back;
    back.CreateCompatibleBitmap(&dc, 800, 600);
    target.SelectObject(&back);
    CBitmap picture;
    picture.CreateCompatibleBitmap(&dc, 150, 150);
    {
        // The block ends this context before the loop, and the picture is deselected first, since
        // a bitmap can be selected into only one context at a time.
        CDC p;
        p.CreateCompatibleDC(&dc);
        CBitmap* old = p.SelectObject(&picture);
        p.FillSolidRect(0, 0, 150, 150, RGB(255, 255, 255));
        CBrush green(RGB(30, 140, 40));
        p.SelectObject(&green);
        p.Ellipse(10, 10, 140, 140);
        p.SelectStockObject(WHITE_BRUSH);
        p.SelectObject(old);
    }
    int i = 0;
    for (auto _ : state) {
        const int x = (i * 37) % 650;
        const int y = (i * 53) % 450;
        // These colours expand the monochrome mask in the AND below: its 1 bits become white and
        // its 0 bits black.
        const COLORREF bk = target.SetBkColor(RGB(255, 255, 255));
        const COLORREF text = target.SetTextColor(RGB(0, 0, 0));
        CDC image;
        CDC mask;
        image.CreateCompatibleDC(&target);
        mask.CreateCompatibleDC(&target);
        CBitmap* oldImage = image.SelectObject(&picture);
        CBitmap maskBitmap;
        maskBitmap.CreateBitmap(150, 150, 1, 1, nullptr);
        CBitmap* oldMask = mask.SelectObject(&maskBitmap);
        image.SetBkColor(RGB(255, 255, 255));
        // Copying colour to monochrome turns pixels of the source's background colour, white here,
        // into 1 and all others into 0.
        mask.BitBlt(0, 0, 150, 150, &image, 0, 0, SRCCOPY);
        target.BitBlt(x, y, 150, 150, &image, 0, 0, SRCINVERT);
        target.BitBlt(x, y, 150, 150, &mask, 0, 0, SRCAND);
        target.BitBlt(x, y, 150, 150, &image, 0, 0, SRCINVERT);
        // maskBitmap is destroyed before the mask context, so it has to be deselected by then; the
        // picture must be free for the next pass.
        image.SelectObject(oldImage);
        mask.SelectObject(oldMask);
        target.SetBkColor(bk);
        target.SetTextColor(text);
        ++i;
    }
}
BENCHMARK(BM_MaskedDraw150);

}  // namespace
