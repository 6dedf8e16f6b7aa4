#include "app/screenapp.h"

#include "app/screen_cmdline.h"
#include "mainwnd/screenwnd.h"

CScreenApp theApp;

BEGIN_MESSAGE_MAP(CScreenApp, CWinApp)
END_MESSAGE_MAP()

CScreenApp::CScreenApp()
    : CWinApp(nullptr),
      m_pScreenWnd(nullptr),
      m_bWrongResolution(FALSE),
      m_bPaced(FALSE),
      m_dSpeed(1.0),
      m_nPaceScreen(-1),
      m_dwPaceStart(0),
      m_ullPacePasses(0),
      m_nFramesPerSecond(0)
{
    // For the platform's command line, which reads it before the show starts.
    m_pCmdLineInfo = &g_cmdLineInfo;
}

CScreenApp::~CScreenApp() = default;

BOOL CScreenApp::InitInstance()
{
    CScreenCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    m_bPaced = cmdInfo.m_bPaced;
    m_dSpeed = cmdInfo.m_dSpeed;
    m_nPaceScreen = -1;

    CBrush whiteBrush;
    whiteBrush.Attach(::GetStockObject(WHITE_BRUSH));
    HCURSOR hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    HICON hIcon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(102));

    // Class style 0: no private device context, so every CClientDC starts from the defaults.
    LPCTSTR lpszClassName =
        AfxRegisterWndClass(0, hCursor, static_cast<HBRUSH>(whiteBrush.GetSafeHandle()), hIcon);

    CScreenWnd* pWnd = new CScreenWnd(lpszClassName);
    m_pMainWnd = pWnd;

    m_pMainWnd->ShowWindow(m_nCmdShow);
    ::UpdateWindow(m_pMainWnd->m_hWnd);

    // whiteBrush goes here; deleting a stock brush does nothing, so the class keeps it.
    return TRUE;
}

int CScreenApp::ExitInstance()
{
    if (m_bWrongResolution) return 1;
    return CWinApp::ExitInstance();
}

BOOL CScreenApp::OnIdle(LONG /*lCount*/)
{
    // Input that came during the pace's wait goes first; the pace goes on after it.
    if (m_bPaced && !WaitForPass()) return TRUE;
    // The base class's idle work is not wanted: every pass draws one step.
    m_pScreenWnd->RenderFrame();
    return TRUE;
}
