// A picture drawn with one colour left out: where the picture has that colour the target keeps
// its own pixel. Done with a monochrome mask of that colour, through which the picture is
// copied onto the target.
#pragma once

#include "gfx/framework/framework.h"

class CSprite : public CBitmap {
public:
    CSprite();
    ~CSprite() override;

    int GetWidth();
    int GetHeight();
    void DrawTransparent(CDC* pDC, int x, int y, COLORREF crTransparent);

    // The target's colours during a draw: background all ones and text all zeros, what an AND
    // with the mask on the target would need; they never change.
    COLORREF m_crTextColor;
    COLORREF m_crBkColor;
};
