// The backend interface: a screen to draw into, input, modal message boxes, the cursor and a
// clock. One implementation talks to a real screen (SDL2); the headless one scripts a run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/surface.h"

namespace gfx {

enum class InputKind : std::uint8_t {
    KeyDown,      // an ordinary key (auto-repeat included)
    KeyUp,
    SysKeyDown,   // F10, Alt alone, or a key pressed with Alt
    SysKeyUp,
    LButtonDown,
    LButtonUp,
    Close,        // the desktop asks the window to close (window manager, SIGTERM, SIGINT)
    Quit,         // the display cannot go on (headless: nothing more will ever arrive)
};

struct InputEvent {
    InputKind kind = InputKind::KeyDown;
    unsigned vk = 0;      // virtual-key code for key events
    bool repeat = false;  // auto-repeat of a key already down
    bool alt = false;     // Alt was held (system keys)
    int x = 0;            // mouse position in screen pixels
    int y = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the display started; never goes back.
    [[nodiscard]] virtual std::uint64_t nowMs() const = 0;
    // Blocks the only thread (the headless clock just moves on).
    virtual void sleep(std::uint32_t ms) = 0;
    // Seconds since the epoch, what the C runtime's time() reports.
    [[nodiscard]] virtual std::int64_t wallTime() const = 0;
};

// What the top-level window looks like to the desktop.
struct WindowInfo {
    std::string title;
    const Surface* icon32 = nullptr;  // may be null
    const Surface* icon16 = nullptr;
    bool topmost = false;
};

class Display {
public:
    virtual ~Display() = default;

    [[nodiscard]] virtual Size screenSize() const = 0;
    // The pixels that window device contexts draw into, screenSize() large.
    virtual Surface& screen() = 0;
    // Makes the drawn pixels visible now.
    virtual void present() = 0;
    // Called once per idle pass of the message loop, before the application's idle hook.
    // A real display presents here when a display frame has passed; the headless one counts
    // passes and runs its script.
    virtual void idle() {}
    // Called when the application's idle hook of that pass has returned (it may have waited
    // for input in between).
    virtual void idleDone() {}
    // Takes the next input event, if any.
    virtual bool pollInput(InputEvent& out) = 0;
    // Blocks until input may be there or maxMs have passed; presents first. UINT32_MAX waits
    // without a limit.
    virtual void waitInput(std::uint32_t maxMs) = 0;
    // Modal, owned by the window `owner` (may be null): returns the id of the button that
    // closed the box (IDOK). Presents first.
    virtual int messageBox(HWND owner, std::string_view text, std::string_view caption,
                           unsigned flags) = 0;
    virtual void showCursor(bool shown) = 0;
    // The top-level window is shown or destroyed.
    virtual void windowShown(const WindowInfo& /*info*/) {}
    virtual void windowDestroyed() {}
    virtual Clock& clock() = 0;
};

// The display that the platform layer draws on and reads input from. The entry point installs
// one before the application starts; nothing is drawn or read without one.
void installDisplay(Display* display);
Display* currentDisplay();

}  // namespace gfx
