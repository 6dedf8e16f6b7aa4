// The application object and its message loop with the idle hook.
#pragma once

#include "gfx/window.h"

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    // Pumps messages; while none waits, calls OnIdle with a count that grows from 0, again at
    // once while it returns TRUE, and waits for the next message after FALSE. Ends on the quit
    // message with ExitInstance's result.
    virtual int Run();
    virtual BOOL OnIdle(LONG lCount);
    virtual int ExitInstance();
    virtual BOOL PumpMessage();

    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadIcon(LPCTSTR lpszResourceName) const;
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;

    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCTSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    MSG m_msgCur{};

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();

// The platform's start: runs the one application object on the installed display. Returns the
// program's exit code (-1 when there is no application or no display).
int AfxWinMain();
