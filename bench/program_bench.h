// Benchmarks of the program itself: it starts on the headless display as usual, the greeting
// is answered, `screen` key presses bring that screen up, one pass clears it, and then the
// benchmark loop runs `step` on the main window. Sleeps cost nothing on the virtual clock.
#pragma once

#include <benchmark/benchmark.h>

#include "app/screenapp.h"
#include "gfx/headless/headless_display.h"
#include "mainwnd/screenwnd.h"

template <class Step>
void benchOnScreen(benchmark::State& state, int screen, Step step)
{
    gfx::HeadlessDisplay display(gfx::kShowScreen);
    display.virtualClock().setWallTime(1);
    gfx::installDisplay(&display);
    display.onMessageBox([&](const gfx::MessageBoxRecord& box) {
        gfx::InputEvent key;
        key.vk = ' ';
        for (int i = 0; i < screen; ++i) display.inputNow(key);
        display.afterPass(box.afterPass + 1, [&] {
            CScreenWnd& wnd = *theApp.m_pScreenWnd;
            for (auto _ : state) step(wnd);
            gfx::InputEvent esc;
            esc.vk = VK_ESCAPE;
            display.inputNow(esc);
        });
        return gfx::BoxAnswer::Ok;
    });
    AfxWinMain();
    gfx::installDisplay(nullptr);
}
