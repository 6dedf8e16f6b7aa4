// The drawing calls of the platform, as free functions on handles. The framework classes in
// framework.h forward to these; they in turn resolve handles in the object table and hand spans to
// the rasterizer. Those a step makes thousands of times are defined inline, in gdi_inline.h:
// GetStockObject, DeleteObject, CreateSolidBrush, GetDC, ReleaseDC, SelectObject, SetPixel,
// SetBkColor, GetBkColor, SetTextColor, GetTextColor, Rectangle, Ellipse, ExtTextOut and BitBlt.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/framework/gdi_inline.h"
#include "gfx/framework/types.h"

HPEN CreatePen(int style, int width, COLORREF colour);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBITMAP LoadBitmap(HINSTANCE instance, LPCTSTR name);
int GetObject(HGDIOBJ h, int size, LPVOID out);

HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);

// VREFRESH: the display's frames a second; 0 for what this platform does not say.
int GetDeviceCaps(HDC hdc, int index);

COLORREF GetPixel(HDC hdc, int x, int y);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
// The foreground operation where the monochrome mask is 1, the background one where it is 0;
// each of SRCCOPY and DSTCOPY (a null mask: the foreground one everywhere).
BOOL MaskBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
             HBITMAP mask, int xMask, int yMask, DWORD rop);

namespace gfx {
// Live GDI objects (stock objects included) and how many of them are stock: what tests read
// to prove that nothing leaks.
std::size_t liveObjectCount();
std::size_t stockObjectCount();
}  // namespace gfx
