// The framework skin on the headless display: an application object, a frame window with a
// message map, the loop with its idle hook, timers, message boxes and the way out.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/framework/framework.h"
#include "gfx/headless/headless_display.h"

namespace {

struct Log {
    std::vector<LONG> idleCounts;          // lCount of every idle call
    std::vector<std::uint64_t> keyPasses;  // passes completed when each key arrived
    std::vector<UINT> keys;
    std::vector<std::uint64_t> timerTimes;
    int clicks = 0;
    bool destroyed = false;
};

Log* g_log = nullptr;
gfx::HeadlessDisplay* g_display = nullptr;

class TestWnd : public CFrameWnd {
public:
    explicit TestWnd(LPCTSTR cls)
    {
        Create(cls, "Test", WS_POPUP, RECT{-2, -2, 806, 606}, nullptr, nullptr, WS_EX_TOPMOST);
        m_brush.CreateSolidBrush(RGB(0, 128, 0));
    }
    ~TestWnd() override { g_log->destroyed = true; }

    CBrush m_brush;

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT)
    {
        g_log->keys.push_back(nChar);
        g_log->keyPasses.push_back(g_display->passes());
        if (nChar == VK_ESCAPE) {
            DestroyWindow();
            return;
        }
        CClientDC dc(this);
        dc.SelectObject(&m_brush);
        dc.Rectangle(10, 10, 20, 20);
    }
    afx_msg void OnTimer(UINT nIDEvent)
    {
        g_log->timerTimes.push_back(g_display->clock().nowMs());
        if (nIDEvent == 7) KillTimer(7);
    }
    afx_msg void OnLButtonDown(UINT, CPoint)
    {
        ++g_log->clicks;
        Default();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestWnd, CFrameWnd)
    ON_WM_KEYDOWN()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class TestApp : public CWinApp {
public:
    int idleTrueUntil = 1 << 30;  // OnIdle returns TRUE for lCount below this
    UINT timerMs = 0;
    TestWnd* wnd = nullptr;

    BOOL InitInstance() override
    {
        LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                          static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        wnd = new TestWnd(cls);
        m_pMainWnd = wnd;
        wnd->ShowWindow(m_nCmdShow);
        wnd->UpdateWindow();
        if (timerMs) wnd->SetTimer(7, timerMs, nullptr);
        return TRUE;
    }
    BOOL OnIdle(LONG lCount) override
    {
        g_log->idleCounts.push_back(lCount);
        return lCount < idleTrueUntil ? TRUE : FALSE;
    }
};

struct LoopTest : ::testing::Test {
    gfx::HeadlessDisplay display{{800, 600}};
    Log log;
    TestApp app;
    void SetUp() override
    {
        g_log = &log;
        g_display = &display;
        gfx::installDisplay(&display);
    }
    void TearDown() override { gfx::installDisplay(nullptr); }
};

TEST_F(LoopTest, WindowDrawsTakesAKeyAndLeavesRunWhenDestroyed)
{
    const std::size_t objects = gfx::liveObjectCount();
    display.keyAfterPass(3, 'A');
    display.keyAfterPass(5, VK_ESCAPE);
    display.onPass(100, [] { FAIL() << "the loop ran on after ESC"; });
    EXPECT_EQ(AfxWinMain(), 0);

    EXPECT_TRUE(log.destroyed);
    EXPECT_EQ(log.keys, (std::vector<UINT>{'A', VK_ESCAPE}));
    EXPECT_EQ(log.keyPasses, (std::vector<std::uint64_t>{3, 5}));
    EXPECT_EQ(display.passes(), 5u);  // no idle pass after the window went
    const gfx::Surface& s = display.screen();
    EXPECT_EQ(s.at(0, 0), 0x00FFFFFFu);  // erased with the class brush when shown
    EXPECT_EQ(s.at(799, 599), 0x00FFFFFFu);
    EXPECT_EQ(s.at(15, 15), gfx::toPixel(RGB(0, 128, 0)));
    EXPECT_EQ(s.at(10, 10), 0u);  // the default black pen outlines it
    EXPECT_EQ(display.window().title, "Test");
    EXPECT_TRUE(display.window().topmost);
    EXPECT_FALSE(display.windowVisible());
    EXPECT_EQ(gfx::liveObjectCount(), objects);
}

TEST_F(LoopTest, IdlePassesRunWhileTheQueueIsEmptyAndRestartTheirCountAfterAMessage)
{
    display.keyAfterPass(4, 'B');
    display.keyAfterPass(6, VK_ESCAPE);
    AfxWinMain();
    EXPECT_EQ(log.idleCounts, (std::vector<LONG>{0, 1, 2, 3, 0, 1}));
}

TEST_F(LoopTest, AfterOnIdleSaysFalseTheLoopWaitsForTheNextMessage)
{
    app.idleTrueUntil = 2;  // TRUE for 0 and 1, FALSE at 2
    display.keyAfterPass(50, 'C');
    display.keyAfterPass(60, VK_ESCAPE);
    AfxWinMain();
    // Three passes, then the wait delivers the key; three more, then ESC.
    EXPECT_EQ(log.idleCounts, (std::vector<LONG>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(log.keys, (std::vector<UINT>{'C', VK_ESCAPE}));
}

TEST_F(LoopTest, AOneShotTimerFiresOnceAfterItsDelay)
{
    app.timerMs = 50;
    display.keyAfterPass(200, VK_ESCAPE);
    AfxWinMain();
    ASSERT_EQ(log.timerTimes.size(), 1u);
    EXPECT_GE(log.timerTimes[0], 50u);
    EXPECT_LE(log.timerTimes[0], 52u);
}

TEST_F(LoopTest, AMessageBoxIsModalAndRecorded)
{
    std::uint64_t passesInBox = 0;
    display.onPass(3, [&] {
        EXPECT_EQ(app.wnd->MessageBox("Hello\nthere", "Caption", MB_ICONINFORMATION), IDOK);
    });
    display.onMessageBox([&](const gfx::MessageBoxRecord&) {
        passesInBox = display.passes();
        return gfx::BoxAnswer::Ok;
    });
    display.keyAfterPass(5, VK_ESCAPE);
    AfxWinMain();
    ASSERT_EQ(display.messageBoxes().size(), 1u);
    const gfx::MessageBoxRecord& box = display.messageBoxes()[0];
    EXPECT_EQ(box.text, "Hello\nthere");
    EXPECT_EQ(box.caption, "Caption");
    EXPECT_EQ(box.icon, gfx::BoxIcon::Information);
    EXPECT_EQ(box.buttons, gfx::BoxButtons::Ok);
    EXPECT_EQ(passesInBox, 3u);
}

TEST_F(LoopTest, SystemKeysAndClicksGoToDefaultProcessingAndAltF4Closes)
{
    display.sysKeyAfterPass(2, VK_F10, false);
    display.sysKeyAfterPass(3, 'X', true);
    gfx::InputEvent click;
    click.kind = gfx::InputKind::LButtonDown;
    click.x = 30;
    click.y = 40;
    display.inputAfterPass(4, click);
    display.sysKeyAfterPass(6, VK_F4, true);
    display.onPass(50, [] { FAIL() << "Alt+F4 did not close the window"; });
    EXPECT_EQ(AfxWinMain(), 0);
    EXPECT_TRUE(log.keys.empty());
    EXPECT_EQ(log.clicks, 1);
    EXPECT_TRUE(log.destroyed);
    EXPECT_EQ(display.passes(), 6u);
}

TEST_F(LoopTest, ACloseRequestDestroysTheMainWindow)
{
    gfx::InputEvent close;
    close.kind = gfx::InputKind::Close;
    display.inputAfterPass(2, close);
    EXPECT_EQ(AfxWinMain(), 0);
    EXPECT_TRUE(log.destroyed);
    EXPECT_EQ(display.passes(), 2u);
}

TEST_F(LoopTest, CursorCountAndScreenMetrics)
{
    display.onPass(1, [] {
        EXPECT_EQ(::GetSystemMetrics(SM_CXSCREEN), 800);
        EXPECT_EQ(::GetSystemMetrics(SM_CYSCREEN), 600);
        EXPECT_EQ(::ShowCursor(FALSE), -1);
        EXPECT_FALSE(g_display->cursorShown());
        EXPECT_EQ(::ShowCursor(FALSE), -2);
        EXPECT_EQ(::ShowCursor(TRUE), -1);
        EXPECT_FALSE(g_display->cursorShown());
        EXPECT_EQ(::ShowCursor(TRUE), 0);
        EXPECT_TRUE(g_display->cursorShown());
    });
    display.keyAfterPass(2, VK_ESCAPE);
    AfxWinMain();
}

TEST_F(LoopTest, AClientContextIsFreshAndCoversTheClientArea)
{
    display.onPass(1, [&] {
        CClientDC dc(app.wnd);
        CBrush brush(RGB(0, 0, 255));
        dc.SelectObject(&brush);
        dc.SelectStockObject(NULL_PEN);
        dc.SelectStockObject(BLACK_BRUSH);
        CClientDC fresh(app.wnd);
        fresh.Rectangle(0, 0, 800, 600);     // default pen and the white brush
        dc.SetPixel(-1, 5, RGB(255, 0, 0));  // outside the screen: nothing
        dc.SetPixel(799, 599, RGB(255, 0, 0));
    });
    display.keyAfterPass(1, VK_ESCAPE);
    AfxWinMain();
    const gfx::Surface& s = display.screen();
    EXPECT_EQ(s.at(0, 0), 0u);
    EXPECT_EQ(s.at(799, 300), 0u);
    EXPECT_EQ(s.at(400, 599), 0u);
    EXPECT_EQ(s.at(1, 1), 0x00FFFFFFu);
    EXPECT_EQ(s.at(798, 598), 0x00FFFFFFu);
    EXPECT_EQ(s.at(799, 599), gfx::toPixel(RGB(255, 0, 0)));
}

// A window's context is kept for the next one once released: the old handle must be stale
// all the same, and the next context must start from the defaults, not from what the last one
// was left with.
TEST_F(LoopTest, AReleasedClientContextIsStaleAndTheNextOneStartsFresh)
{
    HDC released = nullptr;
    const std::size_t objectsBefore = gfx::liveObjectCount();
    display.onPass(1, [&] {
        CBrush brush(RGB(0, 0, 255));
        {
            CClientDC dc(app.wnd);
            dc.SelectObject(&brush);
            dc.SelectStockObject(NULL_PEN);
            dc.SetBkColor(RGB(1, 2, 3));
            dc.SetTextColor(RGB(4, 5, 6));
            released = dc.m_hDC;
        }
        EXPECT_EQ(::SetPixel(released, 5, 5, RGB(255, 0, 0)), CLR_INVALID);
        EXPECT_FALSE(::Rectangle(released, 0, 0, 800, 600));
        EXPECT_EQ(::SelectObject(released, ::GetStockObject(BLACK_BRUSH)), nullptr);
        EXPECT_EQ(::GetBkColor(released), CLR_INVALID);
        EXPECT_FALSE(::ReleaseDC(app.wnd->GetSafeHwnd(), released));
        // No longer selected anywhere: deleted at once.
        EXPECT_TRUE(brush.DeleteObject());

        CClientDC next(app.wnd);
        EXPECT_NE(next.m_hDC, released);
        EXPECT_EQ(next.GetBkColor(), RGB(255, 255, 255));
        EXPECT_EQ(next.GetTextColor(), RGB(0, 0, 0));
        next.Rectangle(0, 0, 800, 600);
    });
    display.keyAfterPass(1, VK_ESCAPE);
    AfxWinMain();
    const gfx::Surface& s = display.screen();
    EXPECT_EQ(s.at(5, 5), 0x00FFFFFFu);
    EXPECT_EQ(s.at(0, 0), 0u);
    EXPECT_EQ(gfx::liveObjectCount(), objectsBefore);
}

// Contexts open inside one another (a pass's and its step's) are kept and handed back too: each
// a new handle, each with the defaults, whatever the last one was left with; an object selected
// in one and deleted meanwhile goes when that context is released.
TEST_F(LoopTest, NestedClientContextsComeBackAsNewHandlesWithTheDefaults)
{
    const std::size_t objectsBefore = gfx::liveObjectCount();
    std::vector<HDC> released;
    display.onPass(1, [&] {
        CPen pen(PS_SOLID, 3, RGB(9, 9, 9));
        for (int round = 0; round < 3; ++round) {
            CBrush brush(RGB(0, 0, 255));
            CClientDC outer(app.wnd);
            CClientDC inner(app.wnd);
            for (const CDC* dc : {static_cast<CDC*>(&outer), static_cast<CDC*>(&inner)}) {
                ASSERT_NE(dc->m_hDC, nullptr);
                for (HDC old : released) EXPECT_NE(dc->m_hDC, old) << "round " << round;
                EXPECT_EQ(dc->GetBkColor(), RGB(255, 255, 255)) << "round " << round;
                EXPECT_EQ(dc->GetTextColor(), RGB(0, 0, 0)) << "round " << round;
            }
            // What the last round left selected is gone: the defaults outline and fill.
            inner.Rectangle(100, 100, 110, 110);
            EXPECT_EQ(inner.GetPixel(100, 100), RGB(0, 0, 0)) << "round " << round;
            EXPECT_EQ(inner.GetPixel(105, 105), RGB(255, 255, 255)) << "round " << round;
            outer.SelectObject(&brush);
            inner.SelectObject(&pen);
            inner.SetBkColor(RGB(1, 2, 3));
            outer.SetTextColor(RGB(4, 5, 6));
            EXPECT_TRUE(brush.DeleteObject());  // waits for outer's release
            outer.Rectangle(200, 200, 210, 210);
            EXPECT_EQ(outer.GetPixel(205, 205), RGB(0, 0, 255)) << "round " << round;
            released.push_back(outer.m_hDC);
            released.push_back(inner.m_hDC);
        }
        for (HDC old : released) {
            EXPECT_EQ(::SetPixel(old, 5, 5, RGB(255, 0, 0)), CLR_INVALID);
            EXPECT_EQ(::SelectObject(old, pen), nullptr);
        }
    });
    display.keyAfterPass(1, VK_ESCAPE);
    AfxWinMain();
    EXPECT_EQ(display.screen().at(5, 5), 0x00FFFFFFu);
    EXPECT_EQ(gfx::liveObjectCount(), objectsBefore);
}

// A context kept for a window that is then destroyed is not handed back: its window is gone.
TEST_F(LoopTest, AWindowDestroyedGivesNoContextThoughOneWasKeptForIt)
{
    display.onPass(1, [&] {
        LPCTSTR cls = AfxRegisterWndClass(0, nullptr, nullptr);
        auto* other = new CFrameWnd;  // deletes itself when destroyed
        other->Create(cls, "other", WS_POPUP, RECT{0, 0, 40, 40}, nullptr, nullptr, 0);
        other->ShowWindow(SW_SHOW);
        const HWND hwnd = other->GetSafeHwnd();
        {
            CClientDC dc(other);
            EXPECT_NE(dc.SetPixel(1, 1, RGB(1, 2, 3)), CLR_INVALID);
        }
        other->DestroyWindow();
        EXPECT_EQ(::GetDC(hwnd), nullptr);
        CClientDC afterwards(app.wnd);  // the main window's come as before
        EXPECT_NE(afterwards.SetPixel(2, 2, RGB(1, 2, 3)), CLR_INVALID);
    });
    display.keyAfterPass(1, VK_ESCAPE);
    AfxWinMain();
}

}  // namespace
