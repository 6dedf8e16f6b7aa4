// A ball: a 100 x 100 box that moves in straight lines, bounces off the screen's edges and
// turns away from a ball it touches. A plain value record; the main window owns twelve.
#pragma once

class CBall {
public:
    CBall();

    void SetPosition(int x, int y);
    // Remembers the centre of the first ball touched since the last step; later ones are ignored.
    void NoteContact(const CBall& other);
    // Answers a noted contact, moves by the velocity and bounces off the four bounds.
    void Step();

    int m_x;  // top-left corner; set by the owner
    int m_y;
    int m_width;
    int m_height;
    int m_dx;
    int m_dy;
    bool m_bContact;
    int m_contactX;  // the partner's centre, valid while m_bContact is set
    int m_contactY;
    // Bounds of the top-left corner, so that the box stays on the 800 x 600 screen.
    int m_minY;
    int m_maxX;
    int m_maxY;
    int m_minX;
};
