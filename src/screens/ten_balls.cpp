// Screen 6: all twelve balls move, balls 2 to 11 are drawn in ten colours; 0 and 1 stay unseen
// but still push the others away.
#include "mainwnd/screenwnd.h"

void CScreenWnd::DrawTenBalls()
{
    CBrush brushes[10];
    brushes[0].CreateSolidBrush(RGB(0, 0, 255));
    brushes[1].CreateSolidBrush(RGB(255, 0, 0));
    brushes[2].CreateSolidBrush(RGB(255, 255, 0));
    brushes[3].CreateSolidBrush(RGB(50, 205, 50));
    brushes[4].CreateSolidBrush(RGB(255, 0, 255));
    brushes[5].CreateSolidBrush(RGB(244, 164, 96));
    brushes[6].CreateSolidBrush(RGB(255, 20, 147));
    brushes[7].CreateSolidBrush(RGB(0, 255, 255));
    brushes[8].CreateSolidBrush(RGB(0, 191, 255));
    brushes[9].CreateSolidBrush(RGB(255, 239, 213));

    MoveBalls(12);

    CClientDC dc(this);
    dc.SelectObject(&m_blackPen);
    for (int k = 0; k < 10; ++k) {
        const CBall& ball = m_balls[k + 2];
        dc.SelectObject(&brushes[k]);
        dc.Ellipse(ball.m_x, ball.m_y, ball.m_x + 100, ball.m_y + 100);
    }

    // No brush of ours may stay selected when it is deleted.
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(WHITE_BRUSH);
    for (CBrush& brush : brushes) brush.DeleteObject();
}
