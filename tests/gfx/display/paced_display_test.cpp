// The loop the desktops' displays share, over a display whose events and waits are scripted: a
// key comes after what was drawn before it is shown; the waits and sleeps wake at the next frame
// to show what is left, and no sooner than it is due; a wait said to be over ends at once; a
// close request already waiting answers a box unopened.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "gfx/display/fitted_presenter.h"
#include "gfx/display/paced_display.h"

namespace {

using gfx::InputEvent;
using gfx::InputKind;

// A window in memory: what it shows, and how many pictures it took.
class MemoryWindow final : public gfx::FittedPresenter {
public:
    bool present(const gfx::Surface& picture, gfx::ChangedRows* changes) override
    {
        fitInto(picture, picture.size());
        if (!takeBlocks(picture, changes)) return true;
        pixels = picture;
        sentBlocks();
        return true;
    }
    [[nodiscard]] gfx::Size targetSize() const override { return pixels.size(); }

    gfx::Surface pixels;
};

constexpr int kHz = 500;  // frames 2 ms apart, so that a wait for one is short

class ScriptedDisplay final : public gfx::PacedDisplay {
public:
    explicit ScriptedDisplay(int hz = kHz) : PacedDisplay(presents_)
    {
        auto window = std::make_unique<MemoryWindow>();
        window_ = window.get();
        presents_.presentThrough(std::move(window));
        presents_.makeScreen({8, 6});
        startPacing(hz);
        presents_.presentNow();  // the black screen, shown
    }

    void showCursor(bool) override {}

    // Draws `colour` at (1, 1).
    void draw(gfx::Pixel colour)
    {
        screen().row32(1)[1] = colour;
        screenChanges()->mark(1);
    }
    [[nodiscard]] gfx::Pixel shown() const { return window_->pixels.row32(1)[1]; }
    [[nodiscard]] std::uint64_t pictures() const { return window_->sent(); }
    void queueInput(InputEvent e) { queue().push(e); }

    struct Wait {
        std::uint64_t now;
        std::uint64_t until;
        std::uint64_t frame;     // when the next frame was due as it began
        gfx::Pixel shownBefore;  // what the window showed then
    };
    std::vector<Wait> waits;
    std::vector<Wait> sleeps;
    // Answers each wait, given its number; by default it lasts until its end and says nothing.
    std::function<bool(std::size_t)> onWait = [](std::size_t) { return false; };
    bool wakeAtOnce = false;  // the waits end at once, as for an event that is no input
    bool cut = false;
    int pumps = 0;
    int boxes = 0;
    std::vector<InputEvent> comesDuringBox;
    std::vector<InputEvent> passedOnByBox;
    std::vector<unsigned> boxRead;  // the keys the open box read

private:
    void pump() override { ++pumps; }
    bool waitUntil(std::uint64_t now, std::uint64_t until) override
    {
        waits.push_back({now, until, presents_.nextPresent(), shown()});
        if (until != UINT64_MAX && !wakeAtOnce) sleepTill(until);
        return onWait(waits.size() - 1);
    }
    void sleepUntil(std::uint64_t now, std::uint64_t until) override
    {
        sleeps.push_back({now, until, presents_.nextPresent(), shown()});
        sleepTill(until);
    }
    [[nodiscard]] bool sleepsCut() const override { return cut; }
    gfx::BoxAnswer runBox(const gfx::BoxRequest&) override
    {
        ++boxes;
        // As a backend's box does: it reads the queue, and passes on what it does not take.
        for (const InputEvent& e : comesDuringBox) queue().push(e);
        InputEvent e;
        while (queue().pop(e)) boxRead.push_back(e.vk);
        for (const InputEvent& passed : passedOnByBox) queue().push(passed);
        return gfx::BoxAnswer::Ok;
    }
    static void sleepTill(std::uint64_t until)
    {
        while (gfx::paceTicks() < until) std::this_thread::yield();
    }

    gfx::PacedPresents presents_{clock()};
    MemoryWindow* window_ = nullptr;
};

constexpr gfx::Pixel kRed = 0x00FF0000;
constexpr gfx::Pixel kGreen = 0x0000FF00;

TEST(PacedDisplay, AKeyComesAfterWhatWasDrawnBeforeItAndItsDrawingIsShownAtOnce)
{
    struct Case {
        InputKind kind;
        bool showsFirst;
    };
    for (const Case c : {Case{InputKind::KeyDown, true}, Case{InputKind::KeyUp, false},
                         Case{InputKind::LButtonDown, false}, Case{InputKind::Close, false}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        ScriptedDisplay display;
        display.draw(kRed);
        display.queueInput({.kind = c.kind, .vk = 'A'});
        InputEvent got;
        ASSERT_TRUE(display.pollInput(got));
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(display.shown() == kRed, c.showsFirst);
        if (!c.showsFirst) continue;
        // The key's own drawing goes out on the next pass, whenever the frame is due.
        display.draw(kGreen);
        display.idle();
        EXPECT_EQ(display.shown(), kGreen);
        EXPECT_FALSE(display.pollInput(got));
    }
}

TEST(PacedDisplay, AWaitShowsWhatIsLeftAtTheNextFrameThenWaitsOnForInput)
{
    ScriptedDisplay display;
    display.draw(kRed);
    display.onWait = [&](std::size_t i) {
        if (i == 1) display.queueInput({.kind = InputKind::KeyDown, .vk = 'A'});
        return false;
    };
    const int pumpsBefore = display.pumps;
    display.waitInput(UINT32_MAX);

    ASSERT_EQ(display.waits.size(), 2U);
    EXPECT_NE(display.waits[0].until, UINT64_MAX) << "not woken for the frame";
    EXPECT_GE(display.waits[0].until, display.waits[0].frame) << "woken before the frame";
    EXPECT_NE(display.waits[0].shownBefore, kRed);
    EXPECT_EQ(display.waits[1].until, UINT64_MAX) << "nothing left to show, yet woken";
    EXPECT_EQ(display.waits[1].shownBefore, kRed);
    EXPECT_EQ(display.pumps - pumpsBefore, 2) << "the events are taken before and after a wait";
}

TEST(PacedDisplay, AWaitWokenBeforeTheFrameShowsNothingYetAndWaitsForItAgain)
{
    ScriptedDisplay display(1);  // a frame a second: due long after the test
    display.draw(kRed);
    display.wakeAtOnce = true;
    display.onWait = [&](std::size_t i) {
        if (i == 2) display.queueInput({.kind = InputKind::KeyDown, .vk = 'A'});
        return false;
    };
    display.waitInput(UINT32_MAX);
    ASSERT_EQ(display.waits.size(), 3U);
    for (const auto& wait : display.waits) {
        EXPECT_NE(wait.until, UINT64_MAX) << "the frame forgotten";
        EXPECT_GE(wait.until, wait.frame);
    }
    EXPECT_EQ(display.pictures(), 1U) << "shown before its frame";
}

TEST(PacedDisplay, AWaitThatSaysInputCameEndsAtOnce)
{
    ScriptedDisplay display;
    display.onWait = [](std::size_t) { return true; };
    display.draw(kRed);
    display.waitInput(1000);
    ASSERT_EQ(display.waits.size(), 1U);
    // Its frame's picture is the next wait's or pass's, as it would have been had input come.
    EXPECT_EQ(display.pictures(), 1U);
}

TEST(PacedDisplay, AWaitWithNothingToShowLastsToItsDeadline)
{
    ScriptedDisplay display;
    const std::uint64_t before = gfx::paceTicks();
    display.waitInput(3);
    ASSERT_FALSE(display.waits.empty());
    EXPECT_GE(display.waits[0].until, before + 3 * gfx::kPaceTicksPerMs)
        << "woken before the deadline";
    EXPECT_EQ(display.waits.size(), 1U);
    EXPECT_EQ(display.pictures(), 1U) << "presented with nothing drawn";
}

TEST(PacedDisplay, ASleepShowsItsDrawingAtTheFrameWithinItAndLastsItsLength)
{
    // Frames 100 ms apart and a sleep of 300: the frame falls within the sleep with time left
    // after it however late this thread runs on a loaded machine (frames 2 ms apart and a sleep
    // of 10 ended with the frame where the thread lost 8 ms).
    ScriptedDisplay display(10);
    display.draw(kRed);
    const std::uint64_t before = gfx::paceTicks();
    display.clock().sleep(300);

    ASSERT_GE(display.sleeps.size(), 2U);
    EXPECT_LT(display.sleeps[0].until, before + 300 * gfx::kPaceTicksPerMs)
        << "not woken for the frame";
    EXPECT_GE(display.sleeps[0].until, display.sleeps[0].frame) << "woken before the frame";
    EXPECT_NE(display.sleeps[0].shownBefore, kRed);
    EXPECT_EQ(display.sleeps.back().shownBefore, kRed);
    EXPECT_GE(gfx::paceTicks(), before + 300 * gfx::kPaceTicksPerMs);
    EXPECT_TRUE(display.waits.empty()) << "a sleep of its own became a wait";
}

TEST(PacedDisplay, ASleepCutShortEndsAtOnce)
{
    ScriptedDisplay display;
    display.cut = true;
    display.draw(kRed);
    display.clock().sleep(1000);
    EXPECT_TRUE(display.sleeps.empty());
}

TEST(PacedDisplay, ACloseRequestWaitingAnswersTheBoxUnopened)
{
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing);
        ScriptedDisplay display;
        display.queueInput({.kind = InputKind::KeyDown, .vk = 'A'});
        if (closing) display.queueInput({.kind = InputKind::Close});
        EXPECT_EQ(display.messageBox({.text = "t", .caption = "c"}), gfx::BoxAnswer::Ok);
        EXPECT_EQ(display.boxes, closing ? 0 : 1);
        // The program's input stays the program's.
        InputEvent got;
        ASSERT_TRUE(display.pollInput(got));
        EXPECT_EQ(got.kind, InputKind::KeyDown);
    }
}

// A key pressed before the box opened stays the program's, read after the box in its order,
// whatever reads the box's input from the display's queue.
TEST(PacedDisplay, TheBoxReadsOnlyWhatComesWhileItIsOpen)
{
    ScriptedDisplay display;
    display.queueInput({.kind = InputKind::KeyDown, .vk = 'A'});
    display.comesDuringBox = {{.kind = InputKind::KeyDown, .vk = 13}};
    display.passedOnByBox = {{.kind = InputKind::KeyDown, .vk = 'B'}};
    EXPECT_EQ(display.messageBox({.text = "t", .caption = "c"}), gfx::BoxAnswer::Ok);
    EXPECT_EQ(display.boxRead, (std::vector<unsigned>{13}));
    std::vector<unsigned> program;
    for (InputEvent got; display.pollInput(got);) program.push_back(got.vk);
    EXPECT_EQ(program, (std::vector<unsigned>{'A', 'B'}));
}

}  // namespace
