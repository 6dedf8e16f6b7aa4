#include "sprite/sprite.h"

CSprite::CSprite() : m_crTextColor(RGB(0, 0, 0)), m_crBkColor(RGB(255, 255, 255)) {}

// The bitmap is the base's to delete.
CSprite::~CSprite() = default;

int CSprite::GetWidth()
{
    BITMAP bm{};
    GetObject(sizeof(BITMAP), &bm);
    return bm.bmWidth;
}

int CSprite::GetHeight()
{
    BITMAP bm{};
    GetObject(sizeof(BITMAP), &bm);
    return bm.bmHeight;
}

void CSprite::DrawTransparent(CDC* pDC, int x, int y, COLORREF crTransparent)
{
    // No picture (never loaded, or the load failed): draw nothing and leave the target's
    // colours, selections and objects as they were.
    if (m_hObject == nullptr) return;

    const COLORREF crOldBack = pDC->SetBkColor(m_crBkColor);
    const COLORREF crOldText = pDC->SetTextColor(m_crTextColor);

    CDC dcImage;
    CDC dcMask;
    dcImage.CreateCompatibleDC(pDC);
    dcMask.CreateCompatibleDC(pDC);

    CBitmap* pOldBitmapImage = dcImage.SelectObject(this);

    const int w = GetWidth();
    const int h = GetHeight();

    CBitmap bitmapMask;
    bitmapMask.CreateBitmap(w, h, 1, 1, nullptr);
    CBitmap* pOldBitmapMask = dcMask.SelectObject(&bitmapMask);

    // Colour to monochrome: pixels of the image context's background colour give 1, the rest 0.
    dcImage.SetBkColor(crTransparent);
    dcMask.BitBlt(0, 0, w, h, &dcImage, 0, 0, SRCCOPY);

    // Where the mask is 1 the target keeps its pixel, where it is 0 it takes the picture's:
    // what T ^ P, AND with the mask (1 -> white, 0 -> black), ^ P again leave, in one pass
    // over the target instead of three.
    pDC->MaskBlt(x, y, w, h, &dcImage, 0, 0, bitmapMask, 0, 0, MAKEROP4(DSTCOPY, SRCCOPY));

    dcImage.SelectObject(pOldBitmapImage);
    dcMask.SelectObject(pOldBitmapMask);

    pDC->SetBkColor(crOldBack);
    pDC->SetTextColor(crOldText);

    bitmapMask.DeleteObject();
    dcMask.DeleteDC();
    dcImage.DeleteDC();
}
