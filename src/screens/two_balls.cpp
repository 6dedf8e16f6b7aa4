// Screen 2: the red and the blue ball, drawn where they stand after each step and never erased,
// so each drags a trail.
#include "mainwnd/screenwnd.h"

void CScreenWnd::DrawTwoBalls()
{
    MoveBalls(2);

    CClientDC dc(this);
    dc.SelectObject(&m_blackPen);
    dc.SelectObject(&m_redBrush);
    dc.Ellipse(m_balls[0].m_x, m_balls[0].m_y, m_balls[0].m_x + 100, m_balls[0].m_y + 100);
    dc.SelectObject(&m_blueBrush);
    dc.Ellipse(m_balls[1].m_x, m_balls[1].m_y, m_balls[1].m_x + 100, m_balls[1].m_y + 100);
    // The pen and the brushes belong to the window; the context goes back as it is.
}
