// Screen 3: rectangles spanned by two unseen bouncing balls, in a hue that sweeps a tenth of a
// degree a call round the circle and back.
#include "screens/hue_sweep.h"

#include "colour/hslcolor.h"
#include "mainwnd/screenwnd.h"

// The hue in tenths of a degree: up from 10 to 3601, down to 0, up again.
static int s_nHueCounter = 10;
static bool s_bHueFalling = false;
// Calls since the last rectangle.
static int s_nRectPace = 0;

int& HueSweepCounter() { return s_nHueCounter; }
bool& HueSweepFalling() { return s_bHueFalling; }
int& HueSweepRectPace() { return s_nRectPace; }

void CScreenWnd::DrawHueSweep()
{
    if (s_bHueFalling) {
        --s_nHueCounter;
    } else {
        ++s_nHueCounter;
    }
    // The value that turns the sweep is used as it is.
    if (s_nHueCounter > 3600 || s_nHueCounter < 1) s_bHueFalling = !s_bHueFalling;

    const float hue = static_cast<float>(s_nHueCounter) * 0.1f;
    CHslColor colour(RGB(0, 0, 0));
    colour.SetLightness(0.5f);
    colour.SetSaturation(1.0f);
    colour.SetHue(hue);

    CClientDC dc(this);
    CBrush brush;
    brush.CreateSolidBrush(colour.GetColor());
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectObject(&brush);

    MoveBalls(2);

    ++s_nRectPace;
    if (s_nRectPace > 10) {
        s_nRectPace = 0;
        ::Sleep(5);
        // Ball 1 may stand left of or above ball 0: the rectangle is the one the corners span.
        dc.Rectangle(m_balls[0].m_x, m_balls[0].m_y, m_balls[1].m_x + 100, m_balls[1].m_y + 100);
    }

    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(WHITE_BRUSH);
    brush.DeleteObject();
}
