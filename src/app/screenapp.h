// The application object: registers the window class, creates and shows the main window, and
// drives the show from the idle hook.
#pragma once

#include "gfx/framework.h"

class CScreenWnd;

class CScreenApp : public CWinApp {
public:
    CScreenApp();
    ~CScreenApp() override;

    BOOL InitInstance() override;
    BOOL OnIdle(LONG lCount) override;

    // The main window as the idle hook reaches it; set by the window's constructor.
    CScreenWnd* m_pScreenWnd;

    DECLARE_MESSAGE_MAP()
};

extern CScreenApp theApp;
