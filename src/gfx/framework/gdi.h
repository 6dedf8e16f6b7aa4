// The drawing calls of the platform, as free functions on handles. The framework classes in
// framework.h forward to these; they in turn resolve handles in the object table and hand spans to
// the rasterizer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/framework/types.h"

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr UINT ETO_OPAQUE = 0x0002;

HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ h);
HBRUSH CreateSolidBrush(COLORREF colour);
HPEN CreatePen(int style, int width, COLORREF colour);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBITMAP LoadBitmap(HINSTANCE instance, LPCTSTR name);
int GetObject(HGDIOBJ h, int size, LPVOID out);

HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
COLORREF SetBkColor(HDC hdc, COLORREF colour);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF colour);
COLORREF GetTextColor(HDC hdc);

// VREFRESH: the display's frames a second; 0 for what this platform does not say.
int GetDeviceCaps(HDC hdc, int index);

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC hdc, int x, int y);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCTSTR text, UINT count,
                const int* dx);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
// The foreground operation where the monochrome mask is 1, the background one where it is 0;
// each of SRCCOPY and DSTCOPY (a null mask: the foreground one everywhere).
BOOL MaskBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, HBITMAP mask,
             int xMask, int yMask, DWORD rop);

namespace gfx {
// Live GDI objects (stock objects included) and how many of them are stock: what tests read
// to prove that nothing leaks.
std::size_t liveObjectCount();
std::size_t stockObjectCount();
// Device contexts made since the process started (memory and window ones).
std::uint64_t contextsCreated();
// SelectObject that also gives the framework wrapper attached to the object it replaced (null
// when none is, or that object is gone or waits for its deletion), found in the same look-up.
HGDIOBJ selectObject(HDC hdc, HGDIOBJ h, void*& replacedWrapper);
}  // namespace gfx
