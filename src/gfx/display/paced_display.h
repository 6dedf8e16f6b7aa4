// The loop that the desktops' displays share around their paced presents (paced_presents.h):
// the idle passes read the clock only every so often (pass_pacer.h), take the display's events
// every millisecond and present when a frame is due; a key is handed out once what was drawn
// before it is shown; the waits for input and the clock's sleeps are woken at the display's next
// frame within them, to show what is left; a message box opens between two takings of the
// events. A display supplies how it takes its events, how it waits, and its box.
#pragma once

#include <chrono>
#include <cstdint>

#include "gfx/display/display.h"
#include "gfx/display/input_queue.h"
#include "gfx/display/paced_presents.h"
#include "gfx/display/pass_pacer.h"

namespace gfx {

class PacedDisplay : public Display {
public:
    PacedDisplay(const PacedDisplay&) = delete;
    PacedDisplay& operator=(const PacedDisplay&) = delete;

    [[nodiscard]] Size screenSize() const override { return presents_.screenSize(); }
    Surface& screen() override { return presents_.screen(); }
    ChangedRows* screenChanges() override { return &presents_.changes(); }
    // Never more often than the display shows frames: one asked for sooner is left to the
    // next frame, which the idle passes and the waits (woken for it) bring.
    void present() override { presents_.present(); }
    [[nodiscard]] int refreshRate() const override { return presents_.refreshRate(); }
    void idle() override;
    [[nodiscard]] std::uint32_t msUntilFrame() const override { return presents_.msUntilFrame(); }
    bool pollInput(InputEvent& out) override;
    void waitInput(std::uint32_t maxMs) override;
    BoxAnswer messageBox(const BoxRequest& request) override;
    Clock& clock() override { return clock_; }

protected:
    // `presents`: the display's, a part of its own (what shows the picture is the display's
    // and goes before the connection under it); not used before the display is open.
    explicit PacedDisplay(PacedPresents& presents) : presents_(presents) {}
    ~PacedDisplay() override = default;

    // The presents at `hz` frames a second from now on, the clock's reads and the pumps with
    // them.
    void startPacing(int hz);
    [[nodiscard]] InputQueue& queue() { return queue_; }
    // One wait of those for input: until `deadline` (in pace ticks), or until the display's next
    // frame before it where something is left to show, which is shown then. True when the wait
    // says that input came.
    bool waitShowingFrame(std::uint64_t now, std::uint64_t deadline);

private:
    class SteadyClock final : public Clock {
    public:
        explicit SteadyClock(PacedDisplay& display) : display_(display) {}
        [[nodiscard]] std::uint64_t nowMs() const override;
        // Shows what was drawn at the display's next frame within the sleep.
        void sleep(std::uint32_t ms) override;
        [[nodiscard]] std::int64_t wallTime() const override;

    private:
        PacedDisplay& display_;
        std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    };

    // Takes everything that has come (events, signals, repeats) into queue().
    virtual void pump() = 0;
    // What the display follows besides its input (the desktop's heads): after the pumps of the
    // idle passes and after a wait for input.
    virtual void followDesktop() {}
    // Blocks from `now` until `until` (in pace ticks; UINT64_MAX: without a limit) or until
    // something comes, and takes what came; true when that ends the wait for input at once.
    virtual bool waitUntil(std::uint64_t now, std::uint64_t until) = 0;
    // A sleep from `now` until `until`: a wait that takes what comes meanwhile, unless the
    // display sleeps otherwise.
    virtual void sleepUntil(std::uint64_t now, std::uint64_t until) { waitUntil(now, until); }
    // The sleeps end at once (the window drawn into has gone).
    [[nodiscard]] virtual bool sleepsCut() const { return false; }
    // Runs the message box until it closes.
    virtual BoxAnswer runBox(const BoxRequest& request) = 0;

    void sleepShowingFrames(std::uint32_t ms);
    // The timed part of an idle pass: the events every millisecond, a present when a frame is
    // due.
    void service();
    // The next pass reads the clock: after a sleep, a box or a wait.
    void serviceNextCall() { pacer_.readNext(); }

    PacedPresents& presents_;
    SteadyClock clock_{*this};
    InputQueue queue_;
    PassPacer pacer_;  // which passes read the clock
    std::uint64_t nextPump_ = 0;
};

}  // namespace gfx
