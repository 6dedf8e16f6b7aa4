// The body of the idle pump: one clear after every screen switch, then one step of the
// current screen.
#include "mainwnd/screenwnd.h"

// Idle passes spent on screen 2 since its last step; survives screen switches.
static int s_nTwoBallsWait = 0;

void CScreenWnd::RenderFrame()
{
    if (!m_bStarted) return;

    CClientDC dc(this);

    if (!m_bCleared) {
        dc.SelectObject(&m_blackBrush);
        dc.Rectangle(0, 0, m_cxScreen, m_cyScreen);
        m_memDC.FillSolidRect(0, 0, m_cxScreen, m_cyScreen, RGB(0, 0, 0));
        m_bCleared = true;
    }

    switch (m_nScreen) {
    case 0: DrawOrbitsRadian(); break;
    case 1: DrawOrbitsTable(); break;
    case 2:
        // One step in 51 passes: the balls would be a blur otherwise.
        ++s_nTwoBallsWait;
        if (s_nTwoBallsWait > 50) {
            DrawTwoBalls();
            s_nTwoBallsWait = 0;
        }
        break;
    case 3: DrawHueSweep(); break;
    case 4: DrawBubbles(); break;
    case 5: DrawSprites(); break;
    case 6: DrawTenBalls(); break;
    case 7: DrawMosaic(); break;
    default: break;
    }
}
