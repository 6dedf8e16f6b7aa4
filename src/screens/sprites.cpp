// Screen 5: one leaf or flower per step at a random place on the back buffer, white left out,
// then the whole back buffer to the screen. The pictures pile up until the screen changes.
#include "mainwnd/screenwnd.h"

void CScreenWnd::DrawSprites()
{
    CClientDC dc(this);

    ::Sleep(10);

    int i = RandomScaled(13);
    // RandomScaled(13) gives 13 for the eight highest rand() values: take the nearest picture,
    // 12, so every step still draws one and uses exactly three random numbers.
    if (i > 12) i = 12;
    const int x = RandomScaled(m_cxScreen) - 30;
    const int y = RandomScaled(m_cyScreen) - 30;

    m_pSprites[i]->DrawTransparent(&m_memDC, x, y, RGB(255, 255, 255));

    dc.BitBlt(0, 0, m_cxScreen, m_cyScreen, &m_memDC, 0, 0, SRCCOPY);
}
