// The platform's wait for input with a time-out, on the headless display: it returns when a
// message is waiting or when the time is up, and the virtual clock moves on through it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gfx/framework/framework.h"
#include "gfx/headless/headless_display.h"

namespace {

// The window's key handler has no other route to the running fixture, so it records through this
// pointer. SetUp must set it before any key message arrives, because OnKeyDown dereferences it
// unchecked.
std::vector<UINT>* g_keys = nullptr;

class WaitWnd : public CFrameWnd {
public:
    explicit WaitWnd(LPCTSTR cls) { Create(cls, "Wait", WS_POPUP, RECT{0, 0, 800, 600}); }

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT)
    {
        g_keys->push_back(nChar);
        // The key is recorded before the window goes, so Escape itself is the last entry in the
        // list. Destroying the main window is what ends the message loop and lets AfxWinMain
        // return.
        if (nChar == VK_ESCAPE) DestroyWindow();
    }
    // Killing the timer on its first message makes it fire once, so it can't keep the loop
    // supplied with messages.
    afx_msg void OnTimer(UINT nIDEvent) { KillTimer(nIDEvent); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(WaitWnd, CFrameWnd)
    ON_WM_KEYDOWN()
    ON_WM_TIMER()
END_MESSAGE_MAP()

class WaitApp : public CWinApp {
public:
    WaitWnd* wnd = nullptr;
    BOOL InitInstance() override
    {
        wnd = new WaitWnd(AfxRegisterWndClass(0, nullptr, nullptr));
        m_pMainWnd = wnd;
        wnd->ShowWindow(SW_SHOW);
        return TRUE;
    }
    BOOL OnIdle(LONG) override { return TRUE; }
};

struct WaitTest : ::testing::Test {
    gfx::HeadlessDisplay display{{800, 600}};
    WaitApp app;
    std::vector<UINT> keys;
    void SetUp() override
    {
        g_keys = &keys;
        // With no virtual time charged per pass, comparisons such as start + 40 measure the wait
        // alone.
        display.setMsPerPass(0);
        gfx::installDisplay(&display);
    }
    void TearDown() override { gfx::installDisplay(nullptr); }

    static gfx::InputEvent key(unsigned vk)
    {
        gfx::InputEvent e;
        e.vk = vk;
        return e;
    }
    // Runs `body` in the first idle pass, then ends the program.
    void runInFirstPass(const std::function<void()>& body)
    {
        display.onPass(1, [&, body] {
            body();
            // Escape is queued after the body, so input the body left unread is handled first: a
            // pending 'K' gives the list 'K', VK_ESCAPE.
            display.inputNow(key(VK_ESCAPE));
        });
        EXPECT_EQ(AfxWinMain(), 0);
    }
    [[nodiscard]] std::uint64_t now() const
    {
        return const_cast<gfx::HeadlessDisplay&>(display).clock().nowMs();
    }
};

TEST_F(WaitTest, WithNothingToComeItTimesOutAfterItsTime)
{
    runInFirstPass([&] {
        const std::uint64_t start = now();
        EXPECT_EQ(::MsgWaitForMultipleObjects(0, nullptr, FALSE, 40, QS_ALLINPUT), WAIT_TIMEOUT);
        EXPECT_EQ(now(), start + 40);
        // A limit of 0 is a poll: it reports the time-out without moving the clock past start +
        // 40.
        EXPECT_EQ(::MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);
        EXPECT_EQ(now(), start + 40);
    });
}

TEST_F(WaitTest, InputEndsItAtItsMomentAndIsLeftForTheLoop)
{
    runInFirstPass([&] {
        const std::uint64_t start = now();
        display.atMs(start + 7, [&] { display.inputNow(key('K')); });
        EXPECT_EQ(::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT), WAIT_OBJECT_0);
        EXPECT_EQ(now(), start + 7);
        // The wait only reports the message and dispatches nothing, so the handler has not run
        // yet. The key shows up in the list once the loop resumes, which is why the final check
        // follows runInFirstPass.
        EXPECT_TRUE(keys.empty());
        // Still waiting: the next wait returns at once.
        EXPECT_EQ(::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT), WAIT_OBJECT_0);
        EXPECT_EQ(now(), start + 7);
    });
    EXPECT_EQ(keys, (std::vector<UINT>{'K', VK_ESCAPE}));
}

TEST_F(WaitTest, WithoutALimitItWaitsForWhatTheClockBrings)
{
    runInFirstPass([&] {
        const std::uint64_t start = now();
        display.atMs(start + 5000, [&] { display.inputNow(key('L')); });
        EXPECT_EQ(::MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT),
                  WAIT_OBJECT_0);
        EXPECT_EQ(now(), start + 5000);
    });
}

TEST_F(WaitTest, ATimerDueDuringItEndsItWhenDue)
{
    runInFirstPass([&] {
        const std::uint64_t start = now();
        app.wnd->SetTimer(3, 25, nullptr);
        // The timer is due at 25 ms, well before the limit of 1000, so its message and not the
        // time-out ends the wait.
        EXPECT_EQ(::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT), WAIT_OBJECT_0);
        EXPECT_EQ(now(), start + 25);
    });
}

TEST_F(WaitTest, ObjectsToWaitOnAreRefused)
{
    runInFirstPass([&] {
        const std::uint64_t start = now();
        HANDLE h = nullptr;
        EXPECT_EQ(::MsgWaitForMultipleObjects(1, &h, FALSE, 10, QS_ALLINPUT), WAIT_FAILED);
        EXPECT_EQ(now(), start);
    });
}

}  // namespace
