/*
 * Keeps the application object reachable through a file-level pointer and drives it from start to
 * exit code. AfxWinMain runs the two init hooks and then Run, which alternates between idle passes
 * while the queue is empty and draining it through PumpMessage. The quit message ends the loop
 * with ExitInstance's result.
 */
#include "gfx/app.h"

#include "gfx/display.h"

namespace {
CWinApp* g_app = nullptr;
}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_pszAppName(lpszAppName)
{
    g_app = this;
    m_hInstance = AfxGetInstanceHandle();
}

CWinApp::~CWinApp()
{
    // A later object may have taken the pointer over, and then it has to stay.
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitApplication() { return TRUE; }

BOOL CWinApp::InitInstance() { return TRUE; }

BOOL CWinApp::OnIdle(LONG /*lCount*/) { return FALSE; }

// After Run the last message fetched is the quit message, whose wParam carries the exit code.
int CWinApp::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

BOOL CWinApp::PumpMessage()
{
    if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessage(&m_msgCur);
    return TRUE;
}

int CWinApp::Run()
{
    gfx::Display* display = gfx::currentDisplay();
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    MSG peek;
    for (;;) {
        // PM_NOREMOVE leaves the message for PumpMessage to fetch. Once OnIdle returns FALSE,
        // GetMessage blocks until something arrives, which turns idling on again.
        while (bIdle && !::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (display) display->idle();
            if (!OnIdle(lIdleCount++)) bIdle = FALSE;
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            bIdle = TRUE;
            lIdleCount = 0;
        } while (::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(static_cast<int>(nIDResource)));
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const
{
    return ::LoadIcon(AfxGetResourceHandle(), lpszResourceName);
}

HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const
{
    return ::LoadCursor(nullptr, lpszCursorName);
}

CWinApp* AfxGetApp() { return g_app; }

int AfxWinMain()
{
    CWinApp* app = AfxGetApp();
    if (!app || !gfx::currentDisplay()) return -1;
    gfx::resetWindowing();
    if (!app->InitApplication() || !app->InitInstance()) {
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
