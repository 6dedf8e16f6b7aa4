// The calls that a screen step makes thousands of times (a window's context got and released,
// brushes made, selected and deleted, shapes, pixels and fills drawn, blocks copied), defined
// here so that each compiles into its caller: a call then costs its look-ups and no function
// entry of its own until the rasterizer. gdi.h declares the others; gdi.cpp has their cold
// parts.
#pragma once

#include <algorithm>
#include <cstdint>

#include "gfx/framework/colorref.h"
#include "gfx/framework/object_table.h"
#include "gfx/framework/types.h"

namespace gfx::detail {

inline std::uint64_t g_contextsCreated = 0;

// Works out where a context draws now (gdi.cpp): once per context and targetEpoch(). A target
// that draws nothing has no surface and the empty clip {}.
DcTarget computeTarget(const DcObject& dc);

inline const DcTarget& targetOf(DcObject& dc)
{
    const std::uint64_t epoch = targetEpoch();
    if (dc.targetAsOf != epoch) [[unlikely]] {
        dc.target = computeTarget(dc);
        dc.targetAsOf = epoch;
    }
    return dc.target;
}

// What a drawing call may have changed on a screen, clipped to the target: the rows of the
// box it drew in.
inline void noteRows(const DcTarget& t, int top, int bottom)
{
    if (t.changes) t.changes->mark(std::max(top, t.clip.top), std::min(bottom, t.clip.bottom));
}

// The looks of the stock black pen and white brush that every new context starts with.
inline constexpr PenSpec kDefaultPen{0, 1, false};
inline constexpr BrushSpec kDefaultBrush{0x00FFFFFF, false};
inline constexpr COLORREF kDefaultBkColor = RGB(255, 255, 255);
inline constexpr COLORREF kDefaultTextColor = RGB(0, 0, 0);

// A window's context made or reused (gdi.cpp): the kept one, or a new one, its target worked
// out, so that the next is handed back at once. Null when there is no such window.
HDC windowContext(HWND hwnd);
// A memory context made (gdi.cpp).
HDC memoryContext();
// Lets go of what a context has selected and frees its slot (gdi.cpp).
BOOL dropContext(HDC hdc, DcObject& dc);

// A window's context released: its selections and colours back to the defaults where the
// program changed them, and kept for the next; a memory context is dropped.
inline BOOL freeContext(HDC hdc)
{
    ObjectTable& t = gdi().objects;
    DcObject* found = t.context(hdc);
    if (!found) return FALSE;
    DcObject& dc = *found;
    if (!dc.window) return dropContext(hdc, dc);
    if (dc.pen != ObjectTable::blackPen()) [[unlikely]] {
        t.pens.release(*dc.penSlot, dc.pen);
        dc.pen = ObjectTable::blackPen();
        dc.penSlot = t.blackPenSlot();
        dc.penLook = kDefaultPen;
    }
    if (dc.brush != ObjectTable::whiteBrush()) [[unlikely]] {
        t.brushes.release(*dc.brushSlot, dc.brush);
        dc.brush = ObjectTable::whiteBrush();
        dc.brushSlot = t.whiteBrushSlot();
        dc.brushLook = kDefaultBrush;
    }
    if (dc.bkColor != kDefaultBkColor) dc.bkColor = kDefaultBkColor;
    if (dc.textColor != kDefaultTextColor) dc.textColor = kDefaultTextColor;
    t.keepWindowContext(hdc, dc.window);
    return TRUE;
}

// SelectObject of a bitmap, into a memory context only (gdi.cpp).
HGDIOBJ selectBitmap(ObjectTable& t, DcObject& dc, HDC hdc, HGDIOBJ h, void*& replacedWrapper);

// SelectObject of a brush or a pen: the look goes into the context, which counts as one of the
// object's selections until it selects another.
template <class Table, class Look>
[[gnu::always_inline]] inline HGDIOBJ exchange(Table& table, HGDIOBJ h, HGDIOBJ& selected,
                                               typename Table::Slot*& selectedSlot, Look& look,
                                               void*& replacedWrapper)
{
    typename Table::Slot* s = table.find(h);
    if (!s || s->pending()) return nullptr;
    const HGDIOBJ previous = selected;
    if (previous == h) {
        replacedWrapper = s->wrapper;
        return previous;
    }
    typename Table::Slot& old = *selectedSlot;
    selected = h;
    selectedSlot = s;
    look = s->object;
    Table::retain(*s, h);
    replacedWrapper = old.pending() ? nullptr : old.wrapper;
    table.release(old, previous);
    return previous;
}

// DeleteObject on a brush, pen or bitmap that `wrapper` may hold; the wrapper is let go of.
template <class Table>
[[gnu::always_inline]] inline BOOL deleteIn(Table& table, HGDIOBJ h, const void* wrapper)
{
    typename Table::Slot* s = table.find(h);
    if (!s) return FALSE;
    if (s->wrapper == wrapper) s->wrapper = nullptr;
    if (s->pending()) return FALSE;
    if (Table::isStock(h)) return TRUE;  // stock objects are the system's: nothing happens
    return table.remove(h, *s) ? TRUE : FALSE;
}

// The target of a context when its logical (x, y) lies inside the clip, with the device point.
inline const DcTarget* pixelTarget(HDC hdc, int x, int y, int& dx, int& dy)
{
    DcObject* dc = gdi().objects.context(hdc);
    if (!dc) return nullptr;
    const DcTarget& t = targetOf(*dc);
    // From the clip's corner, wrapping: one compare an axis (a target that draws nothing has an
    // empty clip at 0, 0).
    const unsigned fromLeft = static_cast<unsigned>(x) + static_cast<unsigned>(t.originX) -
                              static_cast<unsigned>(t.clip.left);
    const unsigned fromTop = static_cast<unsigned>(y) + static_cast<unsigned>(t.originY) -
                             static_cast<unsigned>(t.clip.top);
    if (fromLeft >= static_cast<unsigned>(t.clip.right - t.clip.left) ||
        fromTop >= static_cast<unsigned>(t.clip.bottom - t.clip.top))
        return nullptr;
    dx = t.clip.left + static_cast<int>(fromLeft);
    dy = t.clip.top + static_cast<int>(fromTop);
    return &t;
}

// Rectangle and Ellipse: the box from corners in either order, outlined with the context's pen
// and filled with its brush by `draw`. Always inline: it is the whole of those calls.
template <class Draw>
[[gnu::always_inline]] inline BOOL drawShape(HDC hdc, int left, int top, int right, int bottom,
                                             Draw draw)
{
    DcObject* dc = gdi().objects.context(hdc);
    if (!dc) return FALSE;
    const DcTarget& t = targetOf(*dc);
    if (!t.drawable()) return TRUE;
    const Rect box = Rect::fromCorners(left, top, right, bottom).offset(t.originX, t.originY);
    if (box.intersect(t.clip).empty()) return TRUE;  // shapes moving off the screen: no set-up
    draw(gdi().raster, *t.surface, t.clip, box, dc->penLook, dc->brushLook);
    noteRows(t, box.top, box.bottom);
    return TRUE;
}

// BitBlt's raster operation (gdi.cpp); false in `known` for one it does not do.
RasterOp ropOf(DWORD rop, bool& known);

// A blit's block: w x h at (x, y) of the destination context from (sx, sy) of the source
// context, logical coordinates; `cutX` and `cutY` say how far clipping moved its corner.
struct SourceBlock {
    int x, y, w, h, sx, sy;
    int cutX = 0;
    int cutY = 0;
};

// Source pixels outside the context's own area do not exist: the block shrinks to those that
// do, its source corner becoming device coordinates. False when none are left.
inline bool clipToSource(const DcTarget& st, SourceBlock& b)
{
    const int sx = b.sx + st.originX;
    const int sy = b.sy + st.originY;
    const Rect srcBox = Rect{sx, sy, sx + b.w, sy + b.h}.intersect(st.clip);
    if (srcBox.empty()) return false;
    b.cutX = srcBox.left - sx;
    b.cutY = srcBox.top - sy;
    b.x += b.cutX;
    b.y += b.cutY;
    b.sx = srcBox.left;
    b.sy = srcBox.top;
    b.w = srcBox.width();
    b.h = srcBox.height();
    return true;
}

}  // namespace gfx::detail

namespace gfx {

// Device contexts made since the process started (memory and window ones).
inline std::uint64_t contextsCreated() { return detail::g_contextsCreated; }

// SelectObject that also gives the framework wrapper attached to the object it replaced (null
// when none is, or that object is gone or waits for its deletion), found in the same look-up.
inline HGDIOBJ selectObject(HDC hdc, HGDIOBJ h, void*& replacedWrapper)
{
    replacedWrapper = nullptr;
    ObjectTable& t = gdi().objects;
    DcObject* dc = t.context(hdc);
    if (!dc) return nullptr;
    switch (GdiHandle::kindOf(h)) {
    case ObjectKind::Brush:
        return detail::exchange(t.brushes, h, dc->brush, dc->brushSlot, dc->brushLook,
                                replacedWrapper);
    case ObjectKind::Pen:
        return detail::exchange(t.pens, h, dc->pen, dc->penSlot, dc->penLook, replacedWrapper);
    case ObjectKind::Bitmap: return detail::selectBitmap(t, *dc, hdc, h, replacedWrapper);
    case ObjectKind::Context: return nullptr;
    }
    return nullptr;
}

// The object a wrapper holds, deleted as DeleteObject does, the wrapper let go of in the same
// look-up. A context is deleted by DeleteDC only.
[[gnu::always_inline]] inline BOOL deleteWrapped(HGDIOBJ h, const void* wrapper)
{
    ObjectTable& t = gdi().objects;
    switch (GdiHandle::kindOf(h)) {
    case ObjectKind::Brush: return detail::deleteIn(t.brushes, h, wrapper);
    case ObjectKind::Pen: return detail::deleteIn(t.pens, h, wrapper);
    case ObjectKind::Bitmap: return detail::deleteIn(t.bitmaps, h, wrapper);
    case ObjectKind::Context:
        if (SlotHead* s = t.contexts.find(h); s && s->wrapper == wrapper) s->wrapper = nullptr;
        return FALSE;
    }
    return FALSE;
}

// A wrapper lets go of its handle: the slot forgets it.
inline void letGoOf(HGDIOBJ h, const void* wrapper)
{
    if (SlotHead* s = gdi().objects.find(h); s && s->wrapper == wrapper) s->wrapper = nullptr;
}

}  // namespace gfx

inline HGDIOBJ GetStockObject(int index) { return gfx::gdi().objects.stock(index); }

inline BOOL DeleteObject(HGDIOBJ h) { return gfx::deleteWrapped(h, nullptr); }

namespace gfx {
// CreateSolidBrush, the brush's slot holding `wrapper` from the start.
inline HBRUSH createSolidBrush(COLORREF colour, void* wrapper)
{
    return gdi().objects.brushes.add(BrushSpec{toPixel(colour & kColourMask), false}, wrapper);
}
}  // namespace gfx

inline HBRUSH CreateSolidBrush(COLORREF colour) { return gfx::createSolidBrush(colour, nullptr); }

inline HDC GetDC(HWND hwnd)
{
    // The context released last on this window, handed back as it is: its target still
    // stands, so the window lives (destroying one moves the epoch on).
    gfx::ObjectTable& t = gfx::gdi().objects;
    const gfx::DcObject* kept = t.nextKeptContext(hwnd);
    if (kept && kept->targetAsOf == gfx::targetEpoch()) [[likely]] {
        ++gfx::detail::g_contextsCreated;
        return t.reuseWindowContext(hwnd);
    }
    return gfx::detail::windowContext(hwnd);
}

inline int ReleaseDC(HWND /*hwnd*/, HDC hdc) { return gfx::detail::freeContext(hdc); }

inline HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    void* replaced = nullptr;
    return gfx::selectObject(hdc, h, replaced);
}

namespace gfx::detail {
// Swaps one of a context's two colours and returns the one it had.
inline COLORREF replaceColour(HDC hdc, COLORREF DcObject::*which, COLORREF colour)
{
    DcObject* dc = gdi().objects.context(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF old = dc->*which;
    dc->*which = colour & kColourMask;
    return old;
}

inline COLORREF colourOf(HDC hdc, COLORREF DcObject::*which)
{
    const DcObject* dc = gdi().objects.context(hdc);
    return dc ? dc->*which : CLR_INVALID;
}
}  // namespace gfx::detail

inline COLORREF SetBkColor(HDC hdc, COLORREF colour)
{
    return gfx::detail::replaceColour(hdc, &gfx::DcObject::bkColor, colour);
}
inline COLORREF GetBkColor(HDC hdc) { return gfx::detail::colourOf(hdc, &gfx::DcObject::bkColor); }
inline COLORREF SetTextColor(HDC hdc, COLORREF colour)
{
    return gfx::detail::replaceColour(hdc, &gfx::DcObject::textColor, colour);
}
inline COLORREF GetTextColor(HDC hdc)
{
    return gfx::detail::colourOf(hdc, &gfx::DcObject::textColor);
}

inline COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour)
{
    int dx = 0;
    int dy = 0;
    const gfx::DcTarget* t = gfx::detail::pixelTarget(hdc, x, y, dx, dy);
    if (!t) return CLR_INVALID;
    if (t->changes) t->changes->mark(dy);
    const gfx::Pixel p = gfx::toPixel(colour & gfx::kColourMask);
    // Inside the clip, so inside the surface: a colour pixel is one store, for plotting many a
    // pass.
    if (t->surface->format() == gfx::PixelFormat::Xrgb32) [[likely]]
        reinterpret_cast<gfx::Pixel*>(t->surface->bytes().data() +
                                      t->surface->stride() * static_cast<std::size_t>(dy))[dx] = p;
    else
        gfx::gdi().raster.setPixel(*t->surface, t->clip, dx, dy, p);
    return colour & gfx::kColourMask;
}

inline BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    return gfx::detail::drawShape(
        hdc, left, top, right, bottom,
        [](gfx::Rasterizer& r, gfx::Surface& s, const gfx::Rect& clip, const gfx::Rect& box,
           const gfx::PenSpec& pen,
           const gfx::BrushSpec& brush) { r.rectangle(s, clip, box, pen, brush); });
}

inline BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    return gfx::detail::drawShape(
        hdc, left, top, right, bottom,
        [](gfx::Rasterizer& r, gfx::Surface& s, const gfx::Rect& clip, const gfx::Rect& box,
           const gfx::PenSpec& pen,
           const gfx::BrushSpec& brush) { r.ellipse(s, clip, box, pen, brush); });
}

inline BOOL ExtTextOut(HDC hdc, int /*x*/, int /*y*/, UINT options, const RECT* rect,
                       LPCTSTR /*text*/, UINT /*count*/, const int* /*dx*/)
{
    // Only the opaque background: the program draws no text, only boxes of colour.
    gfx::DcObject* dc = gfx::gdi().objects.context(hdc);
    if (!dc) return FALSE;
    if (!(options & ETO_OPAQUE) || !rect) return TRUE;
    const gfx::DcTarget& t = gfx::detail::targetOf(*dc);
    if (!t.drawable()) return TRUE;
    const gfx::Rect box = gfx::Rect::fromCorners(rect->left, rect->top, rect->right, rect->bottom)
                              .offset(t.originX, t.originY);
    gfx::Rasterizer::fillRect(*t.surface, t.clip, box, gfx::toPixel(dc->bkColor));
    gfx::detail::noteRows(t, box.top, box.bottom);
    return TRUE;
}

inline BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                   DWORD rop)
{
    using namespace gfx;
    ObjectTable& t = gdi().objects;
    DcObject* d = t.context(dst);
    if (!d) return FALSE;
    bool known = false;
    const RasterOp op = detail::ropOf(rop, known);
    if (!known) return FALSE;
    const DcTarget& to = detail::targetOf(*d);
    if (!to.drawable()) return TRUE;
    BlitColours colours;
    colours.dstBackground = toPixel(d->bkColor);
    colours.dstText = toPixel(d->textColor);
    const Surface* from = to.surface;  // ops without a source read nothing from it
    int sx = 0;
    int sy = 0;
    if (readsSource(op)) {
        DcObject* s = t.context(src);
        if (!s) return FALSE;
        const DcTarget& st = detail::targetOf(*s);
        if (!st.drawable()) return TRUE;
        colours.srcBackground = toPixel(s->bkColor);
        from = st.surface;
        detail::SourceBlock b{x, y, width, height, xSrc, ySrc};
        if (!detail::clipToSource(st, b)) return TRUE;
        x = b.x;
        y = b.y;
        width = b.w;
        height = b.h;
        sx = b.sx;
        sy = b.sy;
    }
    gdi().raster.blit(*to.surface, to.clip, x + to.originX, y + to.originY, width, height, *from,
                      sx, sy, op, colours, to.changes);
    return TRUE;
}
