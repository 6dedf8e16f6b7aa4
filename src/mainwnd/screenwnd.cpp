#include "mainwnd/screenwnd.h"

#include <cmath>

#include "app/screenapp.h"

const int g_nLastScreen = 7;
const double g_dPi = 3.1415926535;

namespace {

const UINT kGreetingTimer = 200;

// The screen the show was made for.
const int kcxNeeded = 800;
const int kcyNeeded = 600;

// The web address is the build's (the project's HOMEPAGE_URL), as in the metadata and the package.
// clang-format off
const char kGreeting[] =
    "Velloran: eight screens of pixel trails, balls, bubbles, leaves and colour, by the Velloran team\n"
    VELLORAN_HOMEPAGE "\n"
    "\n"
    "Press any key to change screen, ESC to exit       ";
// clang-format on

}  // namespace

BEGIN_MESSAGE_MAP(CScreenWnd, CFrameWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CScreenWnd::CScreenWnd(LPCTSTR lpszClassName)
    : m_cxScreen(0),
      m_cyScreen(0),
      m_nScreen(0),
      m_bWrongResolution(false),
      m_bStarted(false),
      m_bCleared(false),
      m_sinTable(),
      m_cosTable(),
      m_radianSin(),
      m_radianCos(),
      m_pSprites()
{
    m_cxScreen = ::GetSystemMetrics(SM_CXSCREEN);
    m_cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    m_bWrongResolution = !(m_cxScreen == kcxNeeded && m_cyScreen == kcyNeeded);

    // The frame's 2-pixel client edge puts the client area's origin on the screen's corner.
    const RECT rect = {-2, -2, m_cxScreen + 6, m_cyScreen + 6};
    Create(lpszClassName, "Velloran", WS_POPUP, rect, nullptr, nullptr, WS_EX_TOPMOST, nullptr);

    m_redBrush.CreateSolidBrush(RGB(255, 0, 0));
    m_blueBrush.CreateSolidBrush(RGB(0, 0, 200));
    m_blackPen.CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    m_blackBrush.Attach(::GetStockObject(BLACK_BRUSH));

    static_cast<CScreenApp*>(AfxGetApp())->m_pScreenWnd = this;

    BuildAngleTable();
    BuildRadianTable();

    for (int k = 0; k < 13; ++k) {
        m_sprites[k].LoadBitmap(109 + k);
        m_pSprites[k] = &m_sprites[k];
    }

    CClientDC dc(this);
    m_memDC.CreateCompatibleDC(&dc);
    // From the window's context, so the back buffer has the screen's colour format.
    m_backBitmap.CreateCompatibleBitmap(&dc, m_cxScreen, m_cyScreen);
    m_memDC.SelectObject(&m_backBitmap);
    m_memDC.FillSolidRect(0, 0, m_cxScreen, m_cyScreen, RGB(0, 0, 0));

    crt::srand(static_cast<unsigned int>(crt::time(nullptr)));

    SetTimer(kGreetingTimer, 50, nullptr);

    // Balls 0 and 1 are the pair of screens 2 and 3 and keep the ball's own velocity; 2 to 11
    // are the ten of screen 6.
    static const POINT kBallStarts[12] = {
        {100, 150}, {470, 400}, {50, 55},   {150, 65},  {550, 85}, {650, 155},
        {70, 355},  {100, 255}, {250, 155}, {450, 355}, {600, 38}, {180, 255},
    };
    for (int i = 0; i < 12; ++i) {
        m_balls[i].SetPosition(kBallStarts[i].x, kBallStarts[i].y);
        if (i >= 2) {
            m_balls[i].m_dx = 3;
            m_balls[i].m_dy = 3;
        }
    }
}

CScreenWnd::~CScreenWnd()
{
    m_blackPen.DeleteObject();
    m_redBrush.DeleteObject();
    m_blueBrush.DeleteObject();
    for (int k = 0; k < 13; ++k) m_sprites[k].DeleteObject();
    m_memDC.DeleteDC();
    m_backBitmap.DeleteObject();
}

void CScreenWnd::BuildAngleTable()
{
    for (int i = 0; i < 720; ++i) {
        const double angle = static_cast<double>(i) * (2 * g_dPi) * (1.0 / 720);
        m_cosTable[i] = std::cos(angle);
        m_sinTable[i] = std::sin(angle);
    }
}

void CScreenWnd::BuildRadianTable()
{
    for (int i = 0; i < 720; ++i) {
        m_radianSin[i] = std::sin(static_cast<double>(i));
        m_radianCos[i] = std::cos(static_cast<double>(i));
    }
}

void CScreenWnd::OnTimer(UINT /*nIDEvent*/)
{
    KillTimer(kGreetingTimer);

    CClientDC dc(this);
    dc.SelectObject(&m_blueBrush);
    dc.Rectangle(0, 0, m_cxScreen, m_cyScreen);

    if (m_bWrongResolution) {
        ::ShowCursor(TRUE);
        MessageBox("Please choose 800 * 600 pixels!    ", "Wrong Resolution", MB_ICONERROR | MB_OK);
        // Nothing could be shown: the run fails (CScreenApp::ExitInstance), and the terminal
        // hears why.
        static_cast<CScreenApp*>(AfxGetApp())->m_bWrongResolution = TRUE;
        VlrReportScreenNeeded(kcxNeeded, kcyNeeded);
        DestroyWindow();  // this object is gone after it
        return;
    }

    MessageBox(kGreeting, "Velloran", MB_ICONINFORMATION | MB_OK);
    m_bStarted = true;
    ::ShowCursor(FALSE);
}

void CScreenWnd::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    if (nChar == VK_ESCAPE) {
        DestroyWindow();
        return;
    }
    ++m_nScreen;
    if (m_nScreen > g_nLastScreen) m_nScreen = 0;
    m_bCleared = false;
}

void CScreenWnd::OnLButtonDown(UINT /*nFlags*/, CPoint /*point*/) { Default(); }
