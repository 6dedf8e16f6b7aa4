// Runs the program itself (the static application object and its main window) on a headless
// display, with a script built relative to the moment the greeting box closes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/screenapp.h"
#include "gfx/headless/headless_display.h"
#include "mainwnd/screenwnd.h"

class ProgramRun {
public:
    explicit ProgramRun(gfx::Size screen = {800, 600}, std::int64_t seed = 1) : display(screen)
    {
        display.virtualClock().setWallTime(seed);
        gfx::installDisplay(&display);
        gfx::setProgramArguments({});
    }
    ~ProgramRun() { gfx::installDisplay(nullptr); }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // When the greeting box is answered: `keys` key presses reach the window before the next
    // idle pass; `then` runs with the number of passes completed at that moment.
    void onGreeting(int keys, std::function<void(std::uint64_t)> then = {})
    {
        display.onMessageBox([this, keys, then](const gfx::MessageBoxRecord& box) {
            if (box.caption == "Velloran") {
                for (int i = 0; i < keys; ++i) display.inputNow(key(' '));
                greeted = box.afterPass;
                if (then) then(box.afterPass);
            }
            return gfx::BoxAnswer::Ok;
        });
    }

    // After the greeting, `passes` passes on screen `screen`; then `check` runs and ESC ends the
    // program before any further pass.
    void runScreen(int screen, std::uint64_t passes, std::function<void()> check)
    {
        onGreeting(screen, [this, passes, check](std::uint64_t at) {
            display.afterPass(at + passes, [this, check] {
                if (check) check();
                display.inputNow(key(VK_ESCAPE));
            });
        });
        exitCode = AfxWinMain();
    }

    int run() { return exitCode = AfxWinMain(); }

    // The program's command line for the next run (none by default).
    static void arguments(std::vector<std::string> args)
    {
        gfx::setProgramArguments(std::move(args));
    }

    static gfx::InputEvent key(unsigned vk, bool repeat = false)
    {
        gfx::InputEvent e;
        e.vk = vk;
        e.repeat = repeat;
        return e;
    }
    static CScreenWnd* wnd() { return theApp.m_pScreenWnd; }
    [[nodiscard]] COLORREF screenAt(int x, int y) const
    {
        return gfx::toColorRef(const_cast<gfx::HeadlessDisplay&>(display).screen().at(x, y));
    }

    gfx::HeadlessDisplay display;
    std::uint64_t greeted = 0;
    int exitCode = -1;
};
