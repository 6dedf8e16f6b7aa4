// The show with nobody at the keys, as a screen saver runs it: a display in front of another
// that answers message boxes at once without showing them, and presses the key that a person
// would press to move on: a number of times when the first box is answered (to start on a later
// screen), then once every cycle. The program sees nothing but boxes answered and keys pressed.
// For velloran --saver the show also ends when the person comes back (return_watch.h): their
// first key, button, touch or pointer move is one close request, and none of it reaches the
// program.
#pragma once

#include <cstdint>

#include "gfx/display/display.h"
#include "gfx/display/pass_pacer.h"
#include "gfx/display/return_watch.h"

namespace gfx {

struct Autopilot {
    std::uint32_t cycleMs = 30000;  // 0: never move on
    unsigned firstKeys = 0;         // presses once the first box is answered
    bool endsOnReturn = false;      // the person's input closes the show
};

class UnattendedDisplay final : public Display {
public:
    // The key pressed to move on: an ordinary key, never ESC.
    static constexpr unsigned kNextKey = VK_SPACE;

    UnattendedDisplay(Display& shown, Autopilot plan);
    UnattendedDisplay(const UnattendedDisplay&) = delete;
    UnattendedDisplay& operator=(const UnattendedDisplay&) = delete;

    [[nodiscard]] Size screenSize() const override { return shown_.screenSize(); }
    Surface& screen() override { return shown_.screen(); }
    void present() override { shown_.present(); }
    void idle() override { shown_.idle(); }
    void idleDone() override { shown_.idleDone(); }
    [[nodiscard]] std::uint32_t msUntilFrame() const override { return shown_.msUntilFrame(); }
    [[nodiscard]] int refreshRate() const override { return shown_.refreshRate(); }
    ChangedRows* screenChanges() override { return shown_.screenChanges(); }
    bool pollInput(InputEvent& out) override;
    void waitInput(std::uint32_t maxMs) override;
    BoxAnswer messageBox(const BoxRequest& box) override;
    void showCursor(bool shown) override { shown_.showCursor(shown); }
    void windowShown(const WindowInfo& info) override { shown_.windowShown(info); }
    void windowDestroyed() override { shown_.windowDestroyed(); }
    Clock& clock() override { return clock_; }

private:
    // The shown display's clock; after a sleep the next poll looks at the time.
    class WatchedClock final : public Clock {
    public:
        explicit WatchedClock(UnattendedDisplay& owner) : owner_(owner) {}
        [[nodiscard]] std::uint64_t nowMs() const override { return owner_.shown_.clock().nowMs(); }
        void sleep(std::uint32_t ms) override
        {
            owner_.shown_.clock().sleep(ms);
            owner_.pacer_.readNext();
        }
        [[nodiscard]] std::int64_t wallTime() const override
        {
            return owner_.shown_.clock().wallTime();
        }

    private:
        UnattendedDisplay& owner_;
    };

    [[nodiscard]] bool cycleDue();
    static InputEvent nextKey();
    // The shown display's next input as the program gets it; false when there is none.
    bool fromShown(InputEvent& out);

    Display& shown_;
    Autopilot plan_;
    WatchedClock clock_{*this};
    unsigned keysOwed_ = 0;
    bool answeredOne_ = false;
    ReturnWatch watch_;
    bool closed_ = false;  // the person came back: the close request is out
    std::uint64_t nextCycle_ = 0;
    // Reads the clock every few milliseconds rather than on every pass of a fast screen.
    PassPacer pacer_;
    static constexpr std::uint64_t kLookEveryMs = 4;
};

}  // namespace gfx
