// A display without a screen, for tests and tools: the screen is memory, the clock is virtual
// (sleeps and waits move it on at once, and every idle pass costs a fixed step), time() is what
// the script says, input comes from a script keyed on idle passes, and message boxes are
// answered by the script and recorded, and shown over the screen as a person would see them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gfx/box/modal_loop.h"
#include "gfx/display/display.h"
#include "gfx/display/frame_rate.h"

namespace gfx {

class VirtualClock final : public Clock {
public:
    [[nodiscard]] std::uint64_t nowMs() const override { return nowMs_; }
    void sleep(std::uint32_t ms) override { advance(ms); }
    [[nodiscard]] std::int64_t wallTime() const override { return wallTime_; }

    // Runs `action` when the clock reaches `ms` (at once on the next move if it is past).
    void at(std::uint64_t ms, std::function<void()> action);
    // Moves on by `ms`, running the actions due on the way with the clock at their moments.
    // Stops early, at an action's moment, when `stop` holds after it.
    void advance(std::uint64_t ms, const std::function<bool()>& stop = {});
    void setWallTime(std::int64_t t) { wallTime_ = t; }
    [[nodiscard]] bool hasActions() const { return !actions_.empty(); }
    [[nodiscard]] std::uint64_t nextActionMs() const { return actions_.begin()->first; }

private:
    std::uint64_t nowMs_ = 0;
    std::int64_t wallTime_ = 1;
    std::multimap<std::uint64_t, std::function<void()>> actions_;
};

struct MessageBoxRecord {
    std::string text;
    std::string caption;
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
    std::uint64_t afterPass = 0;  // idle passes completed when it opened
};

class HeadlessDisplay final : public Display, private BoxHost {
public:
    explicit HeadlessDisplay(Size screen = kShowScreen);

    // --- the script ---
    // Input that becomes available once `pass` idle passes have run (0: before the first). A
    // pass whose idle hook waits for input has not run until the hook returns.
    void inputAfterPass(std::uint64_t pass, const InputEvent& e);
    void keyAfterPass(std::uint64_t pass, unsigned vk, bool repeat = false);
    void sysKeyAfterPass(std::uint64_t pass, unsigned vk, bool alt = true);
    // Input available before the next idle pass.
    void inputNow(const InputEvent& e);
    // Runs at the start of idle pass `pass` (1 is the first), before the application's hook.
    void onPass(std::uint64_t pass, std::function<void()> action);
    // Runs once `pass` idle passes have completed, before the next one can start (input it adds
    // is handled before that pass).
    void afterPass(std::uint64_t pass, std::function<void()> action);
    // Runs when the virtual clock reaches `ms`: during an idle pass's step, a sleep or a wait
    // for input. Input it adds ends a wait at that moment.
    void atMs(std::uint64_t ms, std::function<void()> action) { clock_.at(ms, std::move(action)); }
    // Answers message boxes (the default answers OK at once). The handler may add input.
    void onMessageBox(std::function<BoxAnswer(const MessageBoxRecord&)> handler);
    void setMsPerPass(std::uint32_t ms) { msPerPass_ = ms; }
    // The frames a second it says it shows (the display default unless told).
    void setRefreshRate(int hz) { refreshRate_ = hz; }
    // --fps: the presents and passes a second of the virtual clock, drawn over picture().
    void showFrameRate() { frameRate_ = std::make_unique<FrameRate>(); }

    // --- readings ---
    [[nodiscard]] std::uint64_t passes() const { return passes_; }
    [[nodiscard]] const std::vector<MessageBoxRecord>& messageBoxes() const { return boxes_; }
    // What a person would see: the screen, with the open message box over it.
    [[nodiscard]] const Surface& seen() const { return boxOpen_ ? seen_ : screen_; }
    // What the display shows: seen(), and the frame rate over it after showFrameRate().
    [[nodiscard]] const Surface& picture();
    [[nodiscard]] bool cursorShown() const { return cursorShown_; }
    [[nodiscard]] std::uint64_t presents() const { return presents_; }
    // From now on every present copies what a real display sends into a frame of its own (the
    // marked rows' pixels that came out otherwise, as a few rectangles): what a person would
    // see if only those went.
    void keepPresentedFrame();
    [[nodiscard]] const Surface& presented() const { return presented_; }
    [[nodiscard]] bool windowVisible() const { return windowVisible_; }
    [[nodiscard]] const WindowInfo& window() const { return window_; }
    VirtualClock& virtualClock() { return clock_; }

    // --- Display ---
    [[nodiscard]] Size screenSize() const override { return screen_.size(); }
    Surface& screen() override { return screen_; }
    ChangedRows* screenChanges() override { return &changes_; }
    void present() override;
    void idle() override;
    void idleDone() override { inPass_ = false; }
    bool pollInput(InputEvent& out) override;
    void waitInput(std::uint32_t maxMs) override;
    BoxAnswer messageBox(const BoxRequest& box) override;
    void showCursor(bool shown) override { cursorShown_ = shown; }
    void windowShown(const WindowInfo& info) override;
    void windowDestroyed() override { windowVisible_ = false; }
    Clock& clock() override { return clock_; }
    [[nodiscard]] int refreshRate() const override { return refreshRate_; }

private:
    // The message box's modal loop: the script's answer comes as the key that gives it.
    void showBox(const ModalBox* box) override;
    InputEvent nextBoxEvent() override;
    void passOn(const InputEvent& event) override { ready_.push_back(event); }

    Surface screen_;
    ChangedRows changes_;
    bool keepPresented_ = false;
    Surface presented_;  // with keepPresentedFrame()
    Surface compared_;   // what the presents compare with, as a real display's
    std::vector<Rect> blocks_;
    Surface seen_;  // while a box is open
    bool boxOpen_ = false;
    VirtualClock clock_;
    std::uint32_t msPerPass_ = 1;
    int refreshRate_ = kDefaultRefreshRate;
    std::uint64_t passes_ = 0;
    bool inPass_ = false;  // between idle() and idleDone(): that pass has not completed
    std::multimap<std::uint64_t, InputEvent> scheduled_;  // by passes completed
    std::deque<InputEvent> ready_;
    std::multimap<std::uint64_t, std::function<void()>> actions_;
    std::multimap<std::uint64_t, std::function<void()>> afterActions_;
    std::function<BoxAnswer(const MessageBoxRecord&)> boxHandler_;
    std::vector<MessageBoxRecord> boxes_;
    bool cursorShown_ = true;
    std::uint64_t presents_ = 0;
    std::unique_ptr<FrameRate> frameRate_;
    bool windowVisible_ = false;
    WindowInfo window_;
};

}  // namespace gfx
