// The application object: registers the window class, creates and shows the main window, and
// drives the show from the idle hook.
#pragma once

#include "gfx/framework/framework.h"

class CScreenWnd;

class CScreenApp : public CWinApp {
public:
    CScreenApp();
    ~CScreenApp() override;

    BOOL InitInstance() override;
    BOOL OnIdle(LONG lCount) override;
    int ExitInstance() override;

    // The main window as the idle hook reaches it; set by the window's constructor.
    CScreenWnd* m_pScreenWnd;
    // The show ended on the resolution error: the run failed. Set by the window.
    BOOL m_bWrongResolution;

    // The pace (src/app/pace.cpp), on with --paced: its rates times m_dSpeed.
    BOOL m_bPaced;
    double m_dSpeed;

protected:
    // Waits until the current screen's next paced pass is due; FALSE when input came first.
    BOOL WaitForPass();
    void RestartPace(int nScreen);

    // Paced passes run on screen m_nPaceScreen since m_dwPaceStart.
    int m_nPaceScreen;
    DWORD m_dwPaceStart;
    ULONGLONG m_ullPacePasses;
    // The display's frames a second, read when a pace starts.
    int m_nFramesPerSecond;

    DECLARE_MESSAGE_MAP()
};

extern CScreenApp theApp;
