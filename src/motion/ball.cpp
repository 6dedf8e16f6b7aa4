#include "motion/ball.h"

CBall::CBall()
    : m_width(100),
      m_height(100),
      m_dx(1),
      m_dy(1),
      m_bContact(false),
      m_minY(0),
      m_maxX(700),
      m_maxY(500),
      m_minX(0)
{
}

void CBall::SetPosition(int x, int y)
{
    m_x = x;
    m_y = y;
}

void CBall::NoteContact(const CBall& other)
{
    if (m_bContact) return;
    m_contactX = other.m_x + other.m_width / 2;
    m_contactY = other.m_y + other.m_height / 2;
    m_bContact = true;
}

void CBall::Step()
{
    if (m_bContact) {
        // Stop heading for the partner's centre on each axis; moving away already is fine.
        const int ex = m_contactX - m_width / 2 - m_x;
        const int ey = m_contactY - m_height / 2 - m_y;
        if ((m_dx > 0 && ex > 0) || (m_dx < 0 && ex < 0)) m_dx = -m_dx;
        if ((m_dy > 0 && ey > 0) || (m_dy < 0 && ey < 0)) m_dy = -m_dy;
        m_bContact = false;
    }

    m_x += m_dx;
    m_y += m_dy;

    // The bounds are strict: a ball that lands on one keeps going. Only the right and the top
    // wall also nudge the ball one pixel along the wall, and only while it is off the edge at 0.
    if (m_x > m_maxX) {
        m_dx = -m_dx;
        m_x = m_maxX;
        if (m_y > 0) --m_y;
    }
    if (m_x < m_minX) {
        m_x = m_minX;
        m_dx = -m_dx;
    }
    if (m_y > m_maxY) {
        m_dy = -m_dy;
        m_y = m_maxY;
    }
    if (m_y < m_minY) {
        m_y = m_minY;
        m_dy = -m_dy;
        if (m_x > 0) --m_x;
    }
}
