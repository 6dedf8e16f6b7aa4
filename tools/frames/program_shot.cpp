#include "program_shot.h"

#include <cstdio>

#include "gfx/app.h"
#include "gfx/headless_display.h"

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

}  // namespace

int runProgram(const ShotPlan& plan, const std::function<void(const gfx::Surface&)>& take,
               bool& taken)
{
    taken = false;
    gfx::HeadlessDisplay display(plan.size);
    display.virtualClock().setWallTime(plan.seed);
    display.onMessageBox([&](const gfx::MessageBoxRecord& box) {
        if (box.caption != kGreetingCaption) {
            take(display.screen());
            taken = true;
            std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
            return IDOK;
        }
        // All keys are waiting before the first pass after the greeting, so that pass already
        // finds screen N current and no other screen draws.
        for (int i = 0; i < plan.screen; ++i) display.inputNow(keyDown(VK_SPACE));
        display.afterPass(box.afterPass + plan.passes, [&] {
            take(display.screen());
            taken = true;
            display.inputNow(keyDown(VK_ESCAPE));
        });
        return IDOK;
    });
    gfx::installDisplay(&display);
    const int status = AfxWinMain();
    gfx::installDisplay(nullptr);
    return status;
}

}  // namespace frames
