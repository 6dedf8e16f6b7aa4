// How soon the show greets and how soon it is gone: the program started (fork and exec) on the
// X server of DISPLAY, which must be as large as the show's screen and have no window manager
// for the bare figure; the server asked until the show's window is mapped over the screen, and
// its framebuffer read back through shared memory until the greeting's blue screen shows, then
// until its box does; Escape (the greeting's OK), and once
// the box has gone a second Escape, timed until the process has ended. Run by
// startup_latency.sh, which starts Xvfb:
//   velloran_startup_latency ROUNDS VELLORAN [ARGS...]
#include <X11/keysym.h>
#include <sys/wait.h>
#include <unistd.h>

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
using xbench::Framebuffer;

[[noreturn]] void fail(const std::string& why) { xbench::fail("velloran_startup_latency", why); }

double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Shares of a coarse grid of the screen (every 8th pixel each way) in the greeting's blue and
// in the box's face colour (about a sixth of an 800x600 screen).
struct Seen {
    double blue = 0;
    double face = 0;
};

Seen look(Framebuffer& fb)
{
    fb.grab();
    int n = 0, blue = 0, face = 0;
    for (int y = 0; y < fb.height(); y += 8)
        for (int x = 0; x < fb.width(); x += 8, ++n) {
            const std::uint32_t p = fb.at(x, y);
            blue += p == 0x0000C8;
            face += p == 0xD4D0C8;
        }
    return {static_cast<double>(blue) / n, static_cast<double>(face) / n};
}

bool greetingBlue(const Seen& s) { return s.blue > 0.5; }
bool boxShown(const Seen& s) { return s.face > 0.1; }

// Polls the screen until `done` (5 s at most); the milliseconds since `from`.
template <typename Done>
double awaitScreen(Framebuffer& fb, Clock::time_point from, Done done, const char* what)
{
    while (!done(look(fb)))
        if (msSince(from) > 5000) fail(std::string("no ") + what + " within 5 s");
    return msSince(from);
}

pid_t start(char** argv)
{
    const pid_t pid = fork();
    if (pid < 0) fail("fork failed");
    if (pid == 0) {
        execv(argv[0], argv);
        std::_Exit(127);
    }
    return pid;
}

struct Round {
    double window = 0;  // exec to the show's window on the screen
    double blue = 0;    // exec to the greeting's blue screen
    double box = 0;     // exec to the greeting's box
    double ended = 0;   // the last Escape to the process's end
};

Round once(Display* d, Framebuffer& fb, char** argv)
{
    Round r;
    const auto t0 = Clock::now();
    const pid_t pid = start(argv);
    while (!xbench::findMain(d, fb.width(), fb.height()))
        if (msSince(t0) > 5000) fail("no window of the show within 5 s");
    r.window = msSince(t0);
    r.blue = awaitScreen(fb, t0, greetingBlue, "blue greeting screen");
    r.box = awaitScreen(fb, t0, boxShown, "greeting box");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    xbench::press(d, 0, XK_Escape);
    awaitScreen(
        fb, Clock::now(), [](const Seen& s) { return !boxShown(s); }, "end of the box");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto t1 = Clock::now();
    xbench::press(d, 0, XK_Escape);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) fail("waitpid failed");
    r.ended = msSince(t1);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("the show did not end with status 0");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the server repaints the root
    return r;
}

void report(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s %3zu runs   min %7.2f ms   median %7.2f ms   max %7.2f ms\n", what,
                ms.size(), ms.front(), ms[ms.size() / 2], ms.back());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) fail("usage: velloran_startup_latency ROUNDS VELLORAN [ARGS...]");
    const int rounds = std::max(1, std::atoi(argv[1]));
    Display* d = XOpenDisplay(nullptr);
    if (!d) fail("cannot open the display");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) fail("the server has no XTEST");
    std::vector<double> window, blue, box, ended;
    {
        Framebuffer fb(d, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));
        for (int i = 0; i < rounds; ++i) {
            const Round r = once(d, fb, argv + 2);
            window.push_back(r.window);
            blue.push_back(r.blue);
            box.push_back(r.box);
            ended.push_back(r.ended);
        }
    }
    XCloseDisplay(d);
    report("exec to the show's window", window);
    report("exec to the blue greeting screen", blue);
    report("exec to the greeting box", box);
    report("Escape to the process's end", ended);
    return 0;
}
