// Screen 4: coloured bubbles raining down, each drawn again a screen height higher so that one
// sinking out at the bottom comes back in at the top.
#include "screens/bubbles.h"

#include "mainwnd/screenwnd.h"

// The wrap. A bubble falls 2 pixels a call and is drawn at y and at y - 600, so it shows while
// its y lies in [-10, 1199] (its own circle up to 599, the copy from 590). A wrap takes 600 from
// every y, so wraps must come every 300 calls or the rain drifts away. Placing puts y in
// [0, 606]; with the first wrap on call 300 the lowest bubbles would reach 1200 to 1204 and vanish
// for a few calls in every round, so the first wrap must fall on call 295, 296 or 297. s_nWrap
// counts calls since the last wrap, placing starts it at 4, and the wrap falls due when it
// reaches 300: first on call 296, then every 300th. A bubble placed at y0 is drawn between
// y0 - 8 and y0 + 590 for ever, all of them within [-8, 1196].
static const int kWrapPeriod = 300;
static const int kWrapLead = 4;

static CPoint s_ptBubble[g_nBubbles];
static CHslColor s_clrBubble[g_nBubbles];
static bool s_bPlaced = false;
static int s_nWrap = 0;

const CPoint* BubblePositions() { return s_ptBubble; }
const CHslColor* BubbleColours() { return s_clrBubble; }
int BubbleWrapCounter() { return s_nWrap; }

void CScreenWnd::DrawBubbles()
{
    CClientDC dc(this);
    DrawBubblesOn(*this, dc);
}

void DrawBubblesOn(CScreenWnd& wnd, CDC& dc)
{
    if (!s_bPlaced) {
        s_bPlaced = true;
        for (int i = 0; i < g_nBubbles; ++i) {
            s_ptBubble[i].x = wnd.RandomScaled(798);
            s_ptBubble[i].y = wnd.RandomScaled(600);
            const int blue = wnd.RandomScaled(255) & 0xFF;
            const int green = wnd.RandomScaled(255) & 0xFF;
            const int red = wnd.RandomScaled(255) & 0xFF;
            s_clrBubble[i] = CHslColor(RGB(red, green, blue));
        }
        s_nWrap = kWrapLead;
    }

    ++s_nWrap;
    if (s_nWrap >= kWrapPeriod) {
        s_nWrap = 0;
        for (CPoint& pt : s_ptBubble) pt.y -= 600;
    }

    for (int i = 0; i < g_nBubbles; ++i) {
        CPoint& pt = s_ptBubble[i];
        pt.y += 2;
        CBrush brush;
        brush.CreateSolidBrush(s_clrBubble[i].GetColor());
        dc.SelectObject(&brush);
        dc.SelectObject(&wnd.m_blackPen);
        dc.Ellipse(pt.x, pt.y, pt.x + 11, pt.y + 11);
        dc.Ellipse(pt.x, pt.y - 600, pt.x + 11, pt.y - 589);
        dc.SelectStockObject(BLACK_PEN);
        dc.SelectStockObject(WHITE_BRUSH);
        brush.DeleteObject();
    }
}
