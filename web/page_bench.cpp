/*
 * Times RenderFrame from inside the running program. The callbacks are set up before AfxWinMain
 * and do their work while it runs: the message box handler sends the keys and books a later
 * callback, which fills perPassUs and then sends Escape. Once AfxWinMain returns, the samples
 * become a median and a minimum.
 */
#include "page_bench.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/screenapp.h"
#include "gfx/display/keys.h"
#include "gfx/headless/headless_display.h"
#include "gfx/web/web_display.h"
#include "mainwnd/screenwnd.h"

namespace web {
namespace {

constexpr int kScreen = 4;
constexpr int kSamples = 31;
constexpr int kPassesPerSample = 20;
// Bubbles wrap every 300 passes; the samples start after the first wrap, as a long native run
// mostly is.
constexpr int kWarmUpPasses = 300;

// Sorts its own copy, so the caller's samples keep their order. The middle element is the exact
// median for an odd count (31 samples, index 15); v must not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int runPassBench()
{
    gfx::sayOnPage("Measuring screen 4's pass…");
    std::vector<double> perPassUs;
    gfx::HeadlessDisplay display(gfx::kShowScreen);
    display.virtualClock().setWallTime(1);
    display.onMessageBox([&](const gfx::MessageBoxRecord& box) {
        gfx::InputEvent key;
        key.vk = ' ';
        for (int i = 0; i < kScreen; ++i) display.inputNow(key);
        // One pass clears the screen and draws the first step; the rest is measured.
        display.afterPass(box.afterPass + 1, [&] {
            CScreenWnd& wnd = *theApp.m_pScreenWnd;
            for (int i = 0; i < kWarmUpPasses; ++i) wnd.RenderFrame();
            for (int s = 0; s < kSamples; ++s) {
                const double t0 = emscripten_get_now();
                for (int i = 0; i < kPassesPerSample; ++i) wnd.RenderFrame();
                // Milliseconds per sample become microseconds per pass: 5 ms over 20 passes gives
                // 250. The clock is read before the sleep, which therefore isn't counted.
                perPassUs.push_back((emscripten_get_now() - t0) * 1000.0 / kPassesPerSample);
                emscripten_sleep(0);  // the page stays the browser's between samples
            }
            gfx::InputEvent esc;
            esc.vk = VK_ESCAPE;
            display.inputNow(esc);
        });
        return gfx::BoxAnswer::Ok;
    });
    gfx::installDisplay(&display);
    const int status = AfxWinMain();
    gfx::installDisplay(nullptr);
    // With no samples, median and the min_element dereference below would read past an empty
    // vector.
    if (perPassUs.empty()) {
        gfx::sayOnPage("bench: the program ended before screen 4 came up");
        return 1;
    }
    char line[160];
    std::snprintf(line, sizeof line,
                  "bench: screen %d whole pass: median %.1f us, %d samples of %d passes "
                  "(fastest %.1f us)",
                  kScreen, median(perPassUs), kSamples, kPassesPerSample,
                  *std::min_element(perPassUs.begin(), perPassUs.end()));
    gfx::sayOnPage(line);
    std::puts(line);
    return status;
}

}  // namespace web
