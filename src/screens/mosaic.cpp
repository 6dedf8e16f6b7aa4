// Screen 7: a grid of squares in random colours, all repainted once a second. The gaps keep the
// black of the clear.
#include "mainwnd/screenwnd.h"

void CScreenWnd::DrawMosaic()
{
    CClientDC dc(this);
    ::Sleep(1000);

    // Fixed to the 800 by 600 screen: 32 columns, 24 rows.
    for (int y = 0; y < 600; y += 25) {
        for (int x = 5; x < 800; x += 25) {
            const int nBlue = RandomScaled(255);
            const int nGreen = RandomScaled(255);
            const int nRed = RandomScaled(255);
            CBrush brush;
            brush.CreateSolidBrush(RGB(nRed, nGreen, nBlue));
            dc.SelectObject(&brush);
            // No pen selected: the fresh context's 1-pixel black pen rings each square.
            dc.Rectangle(x, y, x + 20, y + 20);
            dc.SelectStockObject(WHITE_BRUSH);
            brush.DeleteObject();
        }
    }
}
