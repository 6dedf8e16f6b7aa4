// How long a key press takes to show on the screen: real key presses (XTest) to the running
// show, and the X server's own framebuffer read back through shared memory until the next
// screen's first step is there. Run by key_latency.sh, which starts Xvfb and the show:
//   velloran_key_latency [ROUNDS]
// Measured: screen 4 (bubbles, the heaviest step) to screen 5, and screen 5 (its heap of
// pictures) to screen 6. Both screens cover most of the screen with colour, and the next one
// starts by clearing it to black, so the press has shown once most of the screen is black.
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "x_framebuffer.h"

namespace {

using Clock = std::chrono::steady_clock;
using xbench::findMain;
using xbench::Framebuffer;
using xbench::press;

[[noreturn]] void fail(const std::string& why) { xbench::fail("velloran_key_latency", why); }

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The share of the screen's 20 by 20 cells that hold any colour, 0 to 1: thousands of bubbles
// or a heap of pictures reach nearly all of them, a cleared screen with one picture or ten balls
// a third at most.
double coloured(Framebuffer& fb)
{
    fb.grab();
    constexpr int kCell = 20;
    const int cols = (fb.width() + kCell - 1) / kCell;
    const int rows = (fb.height() + kCell - 1) / kCell;
    std::vector<char> hit(static_cast<std::size_t>(cols) * rows, 0);
    for (int y = 0; y < fb.height(); ++y) {
        char* cells = hit.data() + static_cast<std::size_t>(y / kCell) * cols;
        for (int x = 0; x < fb.width(); ++x)
            if (fb.at(x, y)) cells[x / kCell] = 1;
    }
    return static_cast<double>(std::count(hit.begin(), hit.end(), 1)) /
           static_cast<double>(hit.size());
}

// Presses space on a screen mostly in colour and returns the milliseconds until at most 40
// percent of it is (the next screen's clear and first step have shown).
double measure(Display* d, Window w, Framebuffer& fb, const char* what)
{
    const double before = coloured(fb);
    if (before < 0.7)
        fail(std::string(what) + ": only " + std::to_string(before) +
             " of the screen in colour before the key");
    const auto start = Clock::now();
    press(d, w, XK_space);
    for (;;) {
        if (coloured(fb) <= 0.4) break;
        if (Clock::now() - start > std::chrono::seconds(2))
            fail(std::string(what) + ": no change within 2 s");
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-28s %3zu presses   min %6.2f ms   median %6.2f ms   max %6.2f ms\n", what,
                ms.size(), ms.front(), ms[ms.size() / 2], ms.back());
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    Display* d = XOpenDisplay(nullptr);
    if (!d) fail("cannot open the display");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) fail("the server has no XTEST");
    const int width = DisplayWidth(d, DefaultScreen(d));
    const int height = DisplayHeight(d, DefaultScreen(d));

    Window main = 0;
    for (int i = 0; i < 200 && !main; ++i, pause(50)) main = findMain(d, width, height);
    if (!main) fail("no window \"Velloran\" covering the screen");

    std::vector<double> bubbles, pictures;
    {
        Framebuffer fb(d, width, height);
        // The greeting is drawn in that window over its blue screen, and has the keyboard.
        for (int i = 0; i < 200 && coloured(fb) < 0.9; ++i) pause(50);
        pause(200);
        press(d, main, XK_Return);
        pause(500);
        for (int i = 0; i < 4; ++i) press(d, main, XK_space);  // screen 4
        for (int r = 0; r < rounds; ++r) {
            pause(2000);  // after the mosaic's one second, if it got to draw, the bubbles fill in
            bubbles.push_back(measure(d, main, fb, "screen 4 to 5"));
            pause(3000);  // the heap of pictures grows over most of the screen
            pictures.push_back(measure(d, main, fb, "screen 5 to 6"));
            pause(100);
            for (int i = 0; i < 6; ++i) press(d, main, XK_space);  // round to screen 4
        }
        press(d, main, XK_Escape);
    }
    XCloseDisplay(d);
    report("screen 4 (bubbles) to 5", bubbles);
    report("screen 5 (pictures) to 6", pictures);
    return 0;
}
