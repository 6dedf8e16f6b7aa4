// The shell through the real loop on the headless display: greeting, resolution check, keys,
// the clear after every switch, and the way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

// The trailing spaces are part of the expected text. This is an array, not a pointer, so that
// sizeof gives the length plus one for the closing zero.
const char kLastLine[] = "Press any key to change screen, ESC to exit       ";

// The checks follow the run in order: hooks at passes 10 and 30, then the message box, then the
// first pass after it, which sends the ESC that ends the loop.
TEST(Shell, NothingIsDrawnBeforeTheGreetingThenTheTimerPaintsBlueAndGreets)
{
    ProgramRun run;
    std::uint64_t contextsAtPass10 = 0;
    run.display.onPass(10, [&] {
        // Taken as a baseline, since contexts may already have been created by now; pass 30 asks
        // that none were added in between.
        contextsAtPass10 = gfx::contextsCreated();
        EXPECT_FALSE(ProgramRun::wnd()->m_bStarted);
    });
    run.display.onPass(30, [&] {
        // White from the class brush when shown, no idle pass has drawn, no context opened.
        EXPECT_EQ(run.screenAt(0, 0), RGB(255, 255, 255));
        EXPECT_EQ(run.screenAt(400, 300), RGB(255, 255, 255));
        EXPECT_EQ(gfx::contextsCreated(), contextsAtPass10);
    });
    // The checks inside the callback prove nothing if no box appears, so the flag is tested after
    // the run.
    bool checkedBox = false;
    run.display.onMessageBox([&](const gfx::MessageBoxRecord& box) {
        checkedBox = true;
        EXPECT_EQ(box.caption, "Velloran");
        EXPECT_EQ(box.icon, gfx::BoxIcon::Information);
        const auto lines = box.text.find('\n');
        EXPECT_NE(lines, std::string::npos);
        // sizeof counts the closing zero, so this asks for at least one character before the last
        // line.
        EXPECT_EQ(box.text.size() >= sizeof kLastLine, true);
        EXPECT_EQ(box.text.substr(box.text.size() - (sizeof kLastLine - 1)), kLastLine);
        EXPECT_NE(box.text.find("\n\n" + std::string(kLastLine)), std::string::npos);
        EXPECT_NE(box.text.find(".example"), std::string::npos);
        // Blue with a one-pixel black rim, and the cursor still shown.
        EXPECT_EQ(run.screenAt(0, 0), RGB(0, 0, 0));
        EXPECT_EQ(run.screenAt(799, 599), RGB(0, 0, 0));
        EXPECT_EQ(run.screenAt(1, 1), RGB(0, 0, 200));
        EXPECT_EQ(run.screenAt(798, 598), RGB(0, 0, 200));
        EXPECT_TRUE(run.display.cursorShown());
        // The greeting must not come before 50 ms of virtual time have gone by.
        EXPECT_GE(run.display.virtualClock().nowMs(), 50u);
        run.display.afterPass(box.afterPass + 1, [&] {
            EXPECT_FALSE(run.display.cursorShown());
            EXPECT_EQ(run.screenAt(0, 0), RGB(0, 0, 0));
            EXPECT_EQ(run.screenAt(400, 300), RGB(0, 0, 0));
            EXPECT_EQ(run.screenAt(799, 599), RGB(0, 0, 0));
            CScreenWnd* w = ProgramRun::wnd();
            // The memory context is checked as well as the screen: a clear that reached only one
            // of them would let old pixels come back with a later copy.
            EXPECT_EQ(w->m_memDC.GetPixel(0, 0), RGB(0, 0, 0));
            EXPECT_EQ(w->m_memDC.GetPixel(799, 599), RGB(0, 0, 0));
            EXPECT_TRUE(w->m_bCleared);
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
        });
        return gfx::BoxAnswer::Ok;
    });
    EXPECT_EQ(run.run(), 0);
    // The counterpart of the wrong resolution test, where this holds a size.
    EXPECT_FALSE(gfx::screenNeeded().has_value());
    EXPECT_TRUE(checkedBox);
    EXPECT_EQ(run.display.messageBoxes().size(), 1u);
}

TEST(Shell, KeysStepThroughTheScreensAndEachAsksForOneClear)
{
    ProgramRun run;
    std::vector<int> screens;
    std::vector<bool> cleared;
    run.onGreeting(0, [&](std::uint64_t at) {
        for (int k = 0; k < 9; ++k) {
            // A cycle of three passes for each key: the first key goes in after pass at + 2 and
            // the flag is read after at + 3, the next pair is at + 5 and at + 6, and the ninth is
            // at + 26 and at + 27.
            run.display.afterPass(at + 2 + 3 * k, [&] {
                screens.push_back(ProgramRun::wnd()->m_nScreen);
                run.display.inputNow(ProgramRun::key('A' + k % 3, k == 4));
            });
            // The next pass clears at once.
            run.display.afterPass(at + 3 + 3 * k,
                                  [&] { cleared.push_back(ProgramRun::wnd()->m_bCleared); });
        }
        // Well past the last key's cycle, so this tenth reading shows where the ninth key led.
        run.display.afterPass(at + 40, [&] {
            screens.push_back(ProgramRun::wnd()->m_nScreen);
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
        });
    });
    run.run();
    // Nine keys give ten readings; the eighth key wraps from screen 7 to 0.
    EXPECT_EQ(screens, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));
    EXPECT_EQ(cleared, std::vector<bool>(9, true));
}

// Three key events go in before the box: a plain key, Shift alone and an auto-repeat. The expected
// 3 means that each of them counts as a step.
TEST(Shell, KeysBeforeTheGreetingAdvanceTheScreen)
{
    ProgramRun run;
    run.display.keyAfterPass(3, 'Q');
    run.display.keyAfterPass(4, VK_SHIFT);
    run.display.keyAfterPass(5, 'Q', true);
    int screenAtGreeting = -1;
    run.onGreeting(0, [&](std::uint64_t at) {
        // Read while the box is being answered, and with no keys added by onGreeting, so only the
        // early keys can have moved the screen.
        screenAtGreeting = ProgramRun::wnd()->m_nScreen;
        run.display.afterPass(at + 1, [&] { run.display.inputNow(ProgramRun::key(VK_ESCAPE)); });
    });
    run.run();
    EXPECT_EQ(screenAtGreeting, 3);
}

TEST(Shell, EscEndsTheProgramBeforeTheGreetingAndFromEveryScreen)
{
    {
        // The inner block destroys this run, which uninstalls its display, before the loop
        // installs others.
        ProgramRun run;
        run.display.keyAfterPass(5, VK_ESCAPE);
        EXPECT_EQ(run.run(), 0);
        EXPECT_TRUE(run.display.messageBoxes().empty());
        EXPECT_EQ(run.display.passes(), 5u);
        // Counted while the run object still exists, so the program itself must have released its
        // drawing objects on the way out; only the stock ones may remain.
        EXPECT_EQ(gfx::liveObjectCount(), gfx::stockObjectCount());
    }
    for (int screen = 0; screen < 8; ++screen) {
        ProgramRun run;
        std::uint64_t escAfter = 0;
        // The check runs just before ESC is queued, so the pass count saved here must still be the
        // final one when the program has ended.
        run.runScreen(screen, 3, [&] { escAfter = run.display.passes(); });
        EXPECT_EQ(run.exitCode, 0) << screen;
        EXPECT_EQ(run.display.passes(), escAfter) << "a pass ran after ESC on screen " << screen;
        EXPECT_EQ(gfx::liveObjectCount(), gfx::stockObjectCount()) << screen;
    }
}

TEST(Shell, SystemKeysAndClicksChangeNothingButAltF4AndCloseEndTheProgram)
{
    ProgramRun run;
    run.onGreeting(0, [&](std::uint64_t at) {
        run.display.sysKeyAfterPass(at + 1, VK_F10, false);
        run.display.sysKeyAfterPass(at + 2, 'A', true);
        run.display.sysKeyAfterPass(at + 3, VK_MENU, true);
        gfx::InputEvent click;
        click.kind = gfx::InputKind::LButtonDown;
        click.x = 100;
        click.y = 100;
        run.display.inputAfterPass(at + 4, click);
        // Two passes after the click, so that the last of the inputs has had time to act if it
        // were going to.
        run.display.afterPass(at + 6, [&] {
            EXPECT_EQ(ProgramRun::wnd()->m_nScreen, 0);
            EXPECT_TRUE(ProgramRun::wnd()->m_bCleared);
        });
        run.display.sysKeyAfterPass(at + 7, VK_F4, true);
        // Reached only if the loop is still running 13 passes after Alt+F4.
        run.display.onPass(at + 20, [] { FAIL() << "Alt+F4 did not end the program"; });
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(gfx::liveObjectCount(), gfx::stockObjectCount());

    // The constructor installs this run's display in place of the first one, so the checks on the
    // first run have to come before it.
    ProgramRun closing;
    gfx::InputEvent close;
    close.kind = gfx::InputKind::Close;
    closing.onGreeting(2, [&](std::uint64_t at) { closing.display.inputAfterPass(at + 5, close); });
    EXPECT_EQ(closing.run(), 0);
    // Close arrives after the fifth pass that follows the greeting, and no further pass may run.
    EXPECT_EQ(closing.display.passes(), closing.greeted + 5);
}

struct ResolutionCase {
    int width;
    int height;
};

class WrongResolution : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(WrongResolution, ShowsTheErrorBoxAndEndsWithoutDrawingAScreen)
{
    const ResolutionCase c = GetParam();
    ProgramRun run({c.width, c.height});
    bool boxSeen = false;
    // Set directly rather than through onGreeting, which acts only on the greeting's caption.
    run.display.onMessageBox([&](const gfx::MessageBoxRecord& box) {
        boxSeen = true;
        EXPECT_EQ(box.text, "Please choose 800 * 600 pixels!    ");
        EXPECT_EQ(box.caption, "Wrong Resolution");
        EXPECT_EQ(box.icon, gfx::BoxIcon::Error);
        EXPECT_TRUE(run.display.cursorShown());
        // The blue is already there when the box opens, so the paint comes before the size check
        // reports.
        EXPECT_EQ(run.screenAt(c.width / 2, c.height / 2), RGB(0, 0, 200));
        return gfx::BoxAnswer::Ok;
    });
    // A run that could show nothing fails, and the platform learns what screen it needed.
    EXPECT_EQ(run.run(), 1);
    // The exit code alone does not say why the run failed; this value carries the size that was
    // wanted.
    EXPECT_EQ(gfx::screenNeeded(), (gfx::Size{800, 600}));
    EXPECT_TRUE(boxSeen);
    // A single box means that the greeting does not follow the error.
    EXPECT_EQ(run.display.messageBoxes().size(), 1u);
    EXPECT_TRUE(run.display.cursorShown());
    // The window covered the whole screen; no screen step ever ran.
    EXPECT_EQ(run.screenAt(c.width - 2, c.height - 2), RGB(0, 0, 200));
    EXPECT_EQ(gfx::liveObjectCount(), gfx::stockObjectCount());
}

// One size is wrong only in height, one only in width and one in both, so a check that compared a
// single dimension would fail here.
INSTANTIATE_TEST_SUITE_P(Sizes, WrongResolution,
                         ::testing::Values(ResolutionCase{800, 768}, ResolutionCase{1024, 600},
                                           ResolutionCase{640, 480}),
                         [](const ::testing::TestParamInfo<ResolutionCase>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// The window is reached through the running program, so the checks sit inside a short run of
// screen 0.
TEST(Shell, RandomScaledRangesAndTheAngleTable)
{
    ProgramRun run;
    run.runScreen(0, 1, [] {
        CScreenWnd* w = ProgramRun::wnd();
        // 32767 / (32767 / n) can exceed n - 1.
        crt::srand(7);
        int max13 = 0;
        int max800 = 0;
        int max255 = 0;
        for (int i = 0; i < 200000; ++i) {
            max13 = std::max(max13, w->RandomScaled(13));
            max255 = std::max(max255, w->RandomScaled(255));
            max800 = std::max(max800, w->RandomScaled(800));
        }
        // With whole-number division 32767 / 13 is 2520, and 32767 / 2520 is 13, so the top value
        // is n itself and not n - 1. For 255 the divisor is 128 and the top is again 255.
        EXPECT_EQ(max13, 13);
        EXPECT_EQ(max255, 255);
        EXPECT_GT(max800, 800);
        // 32767 / 800 is 40, and 32767 / 40 is 819. Code that uses such a value as a coordinate
        // must therefore expect up to 19 more than it asked for.
        EXPECT_LE(max800, 819);

        EXPECT_EQ(w->SinAt(0), 0.0);
        EXPECT_EQ(w->CosAt(0), 1.0);
        // The index counts half degrees: 180 is a right angle, 360 half a turn, and 719 the last
        // step before a full turn of 720.
        EXPECT_NEAR(w->SinAt(180), 1.0, 1e-12);
        EXPECT_NEAR(w->CosAt(360), -1.0, 1e-12);
        // The tolerance is wider here because the sine crosses zero near this index, where a
        // shortened pi shows at almost full size: ten decimals give an error of about 1.8e-10. At
        // 180 and 360 the curves are flat and hide it.
        EXPECT_NEAR(w->SinAt(719), -std::sin(3.1415926535 / 360), 1e-9);
        EXPECT_NEAR(w->CosAt(90), std::cos(3.1415926535 / 4), 1e-12);
    });
}

}  // namespace
