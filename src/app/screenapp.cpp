#include "app/screenapp.h"

#include "mainwnd/screenwnd.h"

CScreenApp theApp;

BEGIN_MESSAGE_MAP(CScreenApp, CWinApp)
END_MESSAGE_MAP()

CScreenApp::CScreenApp() : CWinApp(nullptr), m_pScreenWnd(nullptr) {}

CScreenApp::~CScreenApp() = default;

BOOL CScreenApp::InitInstance()
{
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

BOOL CScreenApp::OnIdle(LONG /*lCount*/)
{
    // The base class's idle work is not wanted: every pass draws one step.
    m_pScreenWnd->RenderFrame();
    return TRUE;
}
