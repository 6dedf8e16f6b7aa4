// The backend interface: a screen to draw into, input, modal message boxes, the cursor and a
// clock. The SDL display talks to a real screen, the page's to a browser canvas; the headless
// one scripts a run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gfx/display/keys.h"
#include "gfx/pixels/changed_rows.h"
#include "gfx/pixels/surface.h"

namespace gfx {

enum class InputKind : std::uint8_t {
    KeyDown,  // an ordinary key (auto-repeat included)
    KeyUp,
    SysKeyDown,  // F10, Alt alone, or a key pressed with Alt
    SysKeyUp,
    LButtonDown,
    LButtonUp,
    Close,  // the desktop asks the window to close (window manager, SIGTERM, SIGINT)
    // Only from a display asked to watch for a person (velloran --saver): the pointer moved to
    // (x, y) in the window's pixels; a finger on the screen, or a mouse button the program has
    // no message for.
    PointerMove,
    Touch,
    Quit,  // the display cannot go on (headless: nothing more will ever arrive)
};

// The screen the show was made for: what the program is given wherever it is shown scaled (fitted
// or in a window on the desktop, a screen saver's window, the page) and in the tools' pictures.
inline constexpr Size kShowScreen{800, 600};

// The frames a second of a display that does not say its own (Xvfb reports none), and of those
// that cannot know it.
inline constexpr int kDefaultRefreshRate = 60;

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

// A modal message box as the core sees it: text, an icon and the buttons it offers.
enum class BoxIcon : std::uint8_t { None, Information, Warning, Error, Question };
enum class BoxButtons : std::uint8_t { Ok };
// The button that closed a box.
enum class BoxAnswer : std::uint8_t { Ok };

struct BoxRequest {
    std::string_view text;
    std::string_view caption;
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
};

class Display {
public:
    virtual ~Display() = default;

    [[nodiscard]] virtual Size screenSize() const = 0;
    // The pixels that window device contexts draw into, screenSize() large.
    virtual Surface& screen() = 0;
    // Makes the drawn pixels visible now.
    virtual void present() = 0;
    // The rows of screen() that the drawing calls changed since the last present, which they
    // mark there; a display that keeps them sends only those (and clears them as it does).
    // Null: the display does not keep them, and presents everything.
    virtual ChangedRows* screenChanges() { return nullptr; }
    // Called once per idle pass of the message loop, before the application's idle hook.
    // A real display presents here when a display frame has passed; the headless one counts
    // passes and runs its script.
    virtual void idle() {}
    // Called when the application's idle hook of that pass has returned (it may have waited
    // for input in between).
    virtual void idleDone() {}
    // Milliseconds until the display shows a frame of its own accord (rounded up); 0 when it
    // never does, so that every wait is worth a present.
    [[nodiscard]] virtual std::uint32_t msUntilFrame() const { return 0; }
    // Frames a second that the display shows: more presents than these are never seen.
    [[nodiscard]] virtual int refreshRate() const { return kDefaultRefreshRate; }
    // Takes the next input event, if any.
    virtual bool pollInput(InputEvent& out) = 0;

    // The calls that block the only thread. The platform presents before each, so that what
    // was drawn before a pause is what the user sees during it; a display need not. (Before a
    // wait shorter than msUntilFrame() it leaves the present to the display's next frame.)
    // Blocks until input may be there or maxMs have passed; UINT32_MAX waits without a limit.
    virtual void waitInput(std::uint32_t maxMs) = 0;
    // Modal: returns the button that closed the box.
    virtual BoxAnswer messageBox(const BoxRequest& box) = 0;

    virtual void showCursor(bool shown) = 0;
    // The top-level window is shown or destroyed.
    virtual void windowShown(const WindowInfo& /*info*/) {}
    virtual void windowDestroyed() {}
    // Sleep, timers and time() go through it; its sleep blocks (see above).
    virtual Clock& clock() = 0;
};

// The display that the platform layer draws on and reads input from. The entry point installs
// one before the application starts; nothing is drawn or read without one.
void installDisplay(Display* display);
Display* currentDisplay();
namespace detail {
inline std::uint64_t g_displayGeneration = 0;
}  // namespace detail
// Moves on with every installDisplay, so that what was worked out for one display's screen
// (a device context's target) is worked out again for the next. Inline: every drawing call
// reads it.
[[nodiscard]] inline std::uint64_t displayGeneration() { return detail::g_displayGeneration; }

}  // namespace gfx
