#include "program_shot.h"

#include <cstdio>
#include <string>

#include "gfx/framework/app.h"
#include "gfx/headless/headless_display.h"

namespace frames {

namespace {

gfx::InputEvent keyDown(unsigned vk)
{
    gfx::InputEvent e;
    e.kind = gfx::InputKind::KeyDown;
    e.vk = vk;
    return e;
}

// The greeting's caption; every other box is the program refusing to run.
constexpr const char* kGreetingCaption = "Velloran";

// A box the program refused to run with, as one line on standard error: the caption, then the
// text without its trailing blanks, which only widen the box on the screen.
void sayBox(const gfx::MessageBoxRecord& box)
{
    const std::size_t end = box.text.find_last_not_of(" \t");
    const std::string text = end == std::string::npos ? std::string() : box.text.substr(0, end + 1);
    std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), text.c_str());
}

// Passes between two reports of progress: often enough for a screen of 1 ms a pass, rare
// enough to cost nothing on a screen of 1 us.
constexpr std::uint64_t kProgressStride = 16;

// The program's run on the installed display. On a screen of another size than it needs, the
// program shows its error box and fails the run: that box is the picture asked for here.
int runOnDisplay()
{
    const int status = AfxWinMain();
    return gfx::screenNeeded() ? 0 : status;
}

// Reports the passes done after every kProgressStride passes from `first` until `last`.
void reportFrom(gfx::HeadlessDisplay& display, std::uint64_t first, std::uint64_t at,
                std::uint64_t last, const std::function<void(std::uint64_t)>& progress)
{
    if (at >= last) return;
    display.afterPass(at, [&display, first, at, last, &progress] {
        progress(at - first);
        reportFrom(display, first, at + kProgressStride, last, progress);
    });
}

// Virtual milliseconds between two reports of progress.
constexpr std::uint64_t kProgressMs = 100;

void reportAt(gfx::HeadlessDisplay& display, std::uint64_t first, std::uint64_t at,
              std::uint64_t last, const std::function<void(std::uint64_t)>& progress)
{
    if (at >= last) return;
    display.atMs(at, [&display, first, at, last, &progress] {
        progress(at - first);
        reportAt(display, first, at + kProgressMs, last, progress);
    });
}

std::string speedArgument(double speed)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", speed);
    return text;
}

}  // namespace

int runProgram(const ShotPlan& plan, const std::function<void(const gfx::Surface&)>& take,
               bool& taken)
{
    taken = false;
    gfx::HeadlessDisplay display(plan.size);
    if (plan.frameRate) display.showFrameRate();
    display.virtualClock().setWallTime(plan.seed);
    display.onMessageBox([&](const gfx::MessageBoxRecord& box) {
        if (box.caption != kGreetingCaption) {
            take(display.seen());
            taken = true;
            sayBox(box);
            return gfx::BoxAnswer::Ok;
        }
        if (plan.greeting) {
            take(display.seen());
            taken = true;
            display.inputNow(keyDown(VK_ESCAPE));
            return gfx::BoxAnswer::Ok;
        }
        // All keys are waiting before the first pass after the greeting, so that pass already
        // finds screen N current and no other screen draws.
        for (int i = 0; i < plan.screen; ++i) display.inputNow(keyDown(VK_SPACE));
        const std::uint64_t start = box.afterPass;
        if (plan.progress)
            reportFrom(display, start, start + kProgressStride, start + plan.passes, plan.progress);
        display.afterPass(start + plan.passes, [&] {
            take(display.picture());
            taken = true;
            display.inputNow(keyDown(VK_ESCAPE));
        });
        return gfx::BoxAnswer::Ok;
    });
    gfx::installDisplay(&display);
    const int status = runOnDisplay();
    gfx::installDisplay(nullptr);
    return status;
}

int runPaced(const PacedPlan& plan,
             const std::function<bool(std::size_t, const gfx::Surface&)>& take, std::size_t& taken)
{
    taken = 0;
    gfx::HeadlessDisplay display(plan.size);
    // A frame every millisecond: the paced show then runs the passes due within each
    // millisecond in it, and the picture at T has every pass due before T.
    display.setRefreshRate(1000);
    if (plan.frameRate) display.showFrameRate();
    gfx::VirtualClock& clock = display.virtualClock();
    clock.setWallTime(plan.seed);
    bool ended = false;
    std::function<void(std::size_t)> next;  // waits for moment i
    const auto end = [&] {
        if (ended) return;
        ended = true;
        display.inputNow(keyDown(VK_ESCAPE));
    };
    display.onMessageBox([&](const gfx::MessageBoxRecord& box) {
        if (box.caption != kGreetingCaption) {
            if (taken == 0) {
                take(0, display.screen());
                taken = 1;
            }
            sayBox(box);
            return gfx::BoxAnswer::Ok;
        }
        for (int i = 0; i < plan.screen; ++i) display.inputNow(keyDown(VK_SPACE));
        // From here only the pace and the screens' sleeps move the clock, as on a machine
        // whose passes cost no time.
        display.setMsPerPass(0);
        const std::uint64_t start = clock.nowMs();
        if (plan.count == 0) {
            end();
            return gfx::BoxAnswer::Ok;
        }
        if (plan.progress)
            reportAt(display, start, start + kProgressMs, start + plan.moment(plan.count - 1),
                     plan.progress);
        // One moment waits on the clock at a time, however many there are.
        next = [&, start](std::size_t i) {
            const auto shoot = [&, i] {
                if (ended) return;
                ++taken;
                if (!take(i, display.picture()) || i + 1 == plan.count)
                    end();
                else
                    next(i + 1);
            };
            // Moment 0 is before the first pass: the greeting's screen, as after no pass. Any
            // other is taken as the clock reaches it, before what is due at it (the clock runs
            // an action before the passes of its moment), so everything due before it is drawn.
            if (plan.moment(i) == 0)
                shoot();
            else
                display.atMs(start + plan.moment(i), shoot);
        };
        next(0);
        return gfx::BoxAnswer::Ok;
    });
    gfx::setProgramArguments({"--paced", "--speed", speedArgument(plan.speed)});
    gfx::installDisplay(&display);
    const int status = runOnDisplay();
    gfx::installDisplay(nullptr);
    gfx::setProgramArguments({});
    return status;
}

}  // namespace frames
