// The main window's ball set: contact test and one pass of motion.
#include <cmath>

#include "mainwnd/screenwnd.h"

bool CScreenWnd::BallsTouch(const CBall& a, const CBall& b)
{
    const int ddx = (a.m_x + a.m_width / 2) - (b.m_x + b.m_width / 2);
    const int ddy = (a.m_y + a.m_height / 2) - (b.m_y + b.m_height / 2);
    const int sum = ddx * ddx + ddy * ddy;
    const int distance = static_cast<int>(std::sqrt(static_cast<double>(sum)));
    return distance < m_balls[0].m_width;
}

void CScreenWnd::MoveBalls(int count)
{
    if (count <= 0) return;
    // All pairs see the positions from before the pass: nothing moves until every pair is tested.
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (BallsTouch(m_balls[i], m_balls[j])) {
                m_balls[i].NoteContact(m_balls[j]);
                m_balls[j].NoteContact(m_balls[i]);
            }
        }
    }
    for (int k = 0; k < count; ++k) m_balls[k].Step();
}
