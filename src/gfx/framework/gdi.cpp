// Device contexts and the drawing calls: resolve the handles once, find the target surface, its
// origin and clip, then hand the shape to the rasterizer.
#include <algorithm>
#include <cstring>

#include "gfx/display/display.h"
#include "gfx/framework/gdi.h"
#include "gfx/framework/objects.h"
#include "gfx/pixels/resources.h"

namespace gfx {
namespace {

ObjectTable& table() { return gdi().objects; }

using Target = DcTarget;

[[gnu::noinline]] Target computeTarget(const DcObject& dc)
{
    Target t;
    if (dc.window) {
        // Every pass opens fresh contexts on the one window: keep its last target for them.
        Gdi& g = gdi();
        const std::uint64_t epoch = targetEpoch();
        if (g.windowTargetOf == dc.window && g.windowTargetEpoch == epoch) return g.windowTarget;
        const std::optional<ClientArea> area = g.clientAreaOf ? g.clientAreaOf(dc.window) : std::nullopt;
        Display* display = currentDisplay();
        if (!area || !area->visible || !display) return t;
        t.surface = &display->screen();
        t.originX = area->screenRect.left;
        t.originY = area->screenRect.top;
        t.clip = area->screenRect.intersect(t.surface->bounds());
        t.changes = display->screenChanges();
        if (t.changes && t.changes->height() != t.surface->height()) t.changes = nullptr;  // not this screen's
        g.windowTargetOf = dc.window;
        g.windowTargetEpoch = epoch;
        g.windowTarget = t;
        return t;
    }
    // The default bitmap of a new memory context is shared by all of them: nothing draws on it.
    if (table().isStock(dc.bitmap)) return t;
    BitmapObject* bitmap = table().getSelected<BitmapObject>(dc.bitmap);
    if (!bitmap || bitmap->surface.empty()) return t;
    t.surface = &bitmap->surface;
    t.clip = t.surface->bounds();
    return t;
}

// What a drawing call may have changed on a screen, clipped to the target: the rows of the
// box it drew in.
inline void noteRows(const Target& t, int top, int bottom)
{
    if (t.changes) t.changes->mark(std::max(top, t.clip.top), std::min(bottom, t.clip.bottom));
}

inline const Target& targetOf(DcObject& dc)
{
    const std::uint64_t epoch = targetEpoch();
    if (dc.targetAsOf != epoch) {
        dc.target = computeTarget(dc);
        dc.targetAsOf = epoch;
    }
    return dc.target;
}

std::uint64_t g_contextsCreated = 0;

// A new context's selections and colours: the stock black pen and white brush (and the
// default bitmap of a memory context), stock objects that need no counting.
void setDefaults(DcObject& dc, HWND window)
{
    ObjectTable& t = table();
    dc.window = window;
    dc.pen = t.stock(BLACK_PEN);
    dc.brush = t.stock(WHITE_BRUSH);
    dc.bitmap = window ? nullptr : t.stock(STOCK_DEFAULT_BITMAP);
    dc.penLook = std::get<PenObject>(t.find(dc.pen)->object).look;
    dc.brushLook = std::get<BrushObject>(t.find(dc.brush)->object).look;
    dc.bkColor = RGB(255, 255, 255);
    dc.textColor = RGB(0, 0, 0);
}

HDC newContext(HWND window)
{
    ++g_contextsCreated;
    ObjectTable& t = table();
    // A window's context released before comes back with its target worked out; otherwise one
    // is made in its slot and filled in there (a local copied in was seen to stall on its own
    // stores).
    HDC h = window ? t.reuseWindowContext(window) : nullptr;
    if (!h) {
        h = t.add(DcObject{});
        if (!h) return nullptr;
    }
    setDefaults(std::get<DcObject>(t.find(h)->object), window);
    return h;
}

BOOL freeContext(HDC hdc)
{
    ObjectTable& t = table();
    DcObject* dc = t.get<DcObject>(hdc);
    if (!dc) return FALSE;
    const HGDIOBJ pen = dc->pen;
    const HGDIOBJ brush = dc->brush;
    const HGDIOBJ bitmap = dc->bitmap;
    if (bitmap && !t.isStock(bitmap)) {
        if (BitmapObject* b = t.getSelected<BitmapObject>(bitmap); b && b->selectedInto == hdc)
            b->selectedInto = nullptr;
    }
    t.release(pen);
    t.release(brush);
    t.release(bitmap);
    if (!dc->window || !t.keepWindowContext(hdc, dc->window)) t.remove(hdc);
    return TRUE;
}

RasterOp ropOf(DWORD rop, bool& known)
{
    known = true;
    switch (rop) {
    case SRCCOPY: return RasterOp::Copy;
    case SRCINVERT: return RasterOp::Xor;
    case SRCAND: return RasterOp::And;
    case SRCPAINT: return RasterOp::Or;
    case NOTSRCCOPY: return RasterOp::NotCopy;
    case DSTINVERT: return RasterOp::DstInvert;
    case BLACKNESS: return RasterOp::Blackness;
    case WHITENESS: return RasterOp::Whiteness;
    default: known = false; return RasterOp::Copy;
    }
}

// Largest bitmap we agree to allocate: beyond it creation fails as if memory ran out.
constexpr long long kMaxBitmapPixels = 1LL << 26;

HBITMAP newBitmap(int width, int height, PixelFormat format)
{
    if (width <= 0 || height <= 0) return nullptr;
    if (static_cast<long long>(width) * height > kMaxBitmapPixels) return nullptr;
    return table().add(BitmapObject{Surface(width, height, format), nullptr});
}

// Swaps one of a context's two colours and returns the one it had.
COLORREF replaceColour(HDC hdc, COLORREF DcObject::*which, COLORREF colour)
{
    DcObject* dc = table().get<DcObject>(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF old = dc->*which;
    dc->*which = colour & kColourMask;
    return old;
}

// The target of a context when its logical (x, y) lies inside the clip, with the device point.
const Target* pixelTarget(HDC hdc, int x, int y, int& dx, int& dy)
{
    DcObject* dc = table().get<DcObject>(hdc);
    if (!dc) return nullptr;
    const Target& t = targetOf(*dc);
    dx = x + t.originX;
    dy = y + t.originY;
    if (!t.drawable() || dx < t.clip.left || dx >= t.clip.right || dy < t.clip.top ||
        dy >= t.clip.bottom) {
        return nullptr;
    }
    return &t;
}

// Rectangle and Ellipse: the box from corners in either order, outlined with the context's pen
// and filled with its brush by `draw`.
template <class Draw>
BOOL drawShape(HDC hdc, int left, int top, int right, int bottom, Draw draw)
{
    DcObject* dc = table().get<DcObject>(hdc);
    if (!dc) return FALSE;
    const Target& t = targetOf(*dc);
    if (!t.drawable()) return TRUE;
    const Rect box = Rect::fromCorners(left, top, right, bottom).offset(t.originX, t.originY);
    if (box.intersect(t.clip).empty()) return TRUE;  // shapes moving off the screen: no set-up
    draw(gdi().raster, *t.surface, t.clip, box, dc->penLook, dc->brushLook);
    noteRows(t, box.top, box.bottom);
    return TRUE;
}

// A blit's block: w x h at (x, y) of the destination context from (sx, sy) of the source
// context, logical coordinates; `cutX` and `cutY` say how far clipping moved its corner.
struct SourceBlock {
    int x, y, w, h, sx, sy;
    int cutX = 0;
    int cutY = 0;
};

// Source pixels outside the context's own area do not exist: the block shrinks to those that
// do, its source corner becoming device coordinates. False when none are left.
bool clipToSource(const Target& st, SourceBlock& b)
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

}  // namespace

std::size_t liveObjectCount() { return table().liveCount(); }
std::size_t stockObjectCount() { return ObjectTable::stockCount(); }
std::uint64_t contextsCreated() { return g_contextsCreated; }

}  // namespace gfx

using namespace gfx;

HGDIOBJ GetStockObject(int index) { return table().stock(index); }

BOOL DeleteObject(HGDIOBJ h)
{
    ObjectTable& t = table();
    ObjectTable::Entry* e = t.live(h);
    if (!e || std::holds_alternative<DcObject>(e->object)) return FALSE;
    if (t.isStock(h)) return TRUE;  // stock objects are the system's: nothing happens
    return t.remove(h, *e) ? TRUE : FALSE;
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    return table().add(BrushObject{{toPixel(colour & kColourMask), false}});
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    if (style == PS_NULL) return table().add(PenObject{{0, 1, true}});
    if (style != PS_SOLID && style != PS_INSIDEFRAME) return nullptr;
    return table().add(PenObject{{toPixel(colour & kColourMask), width < 1 ? 1 : width, false}});
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (planes != 1) return nullptr;
    PixelFormat format;
    if (bitsPerPixel == 1) {
        format = PixelFormat::Mono1;
    } else if (bitsPerPixel == 32) {
        format = PixelFormat::Xrgb32;
    } else {
        return nullptr;
    }
    HBITMAP h = newBitmap(width, height, format);
    if (!h || !bits) return h;
    // Initial bits come in rows padded to 16 bits, as the platform lays them out.
    Surface& s = table().get<BitmapObject>(h)->surface;
    const auto* src = static_cast<const std::uint8_t*>(bits);
    if (format == PixelFormat::Mono1) {
        const std::size_t rowBytes = ((static_cast<std::size_t>(width) + 15) / 16) * 2;
        for (int y = 0; y < height; ++y) {
            auto row = s.rowMono(y);
            std::memcpy(row.data(), src + rowBytes * static_cast<std::size_t>(y),
                        (static_cast<std::size_t>(width) + 7) / 8);
        }
    } else {
        for (int y = 0; y < height; ++y) {
            auto row = s.row32(y);
            std::memcpy(row.data(), src + static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(y),
                        static_cast<std::size_t>(width) * 4);
            for (Pixel& p : row) p &= kColourMask;
        }
    }
    return h;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    DcObject* dc = table().get<DcObject>(hdc);
    if (!dc) return nullptr;
    // A memory context is compatible with the bitmap it holds: a new one holds the monochrome
    // default, so only a window context gives the screen's colour format.
    PixelFormat format = PixelFormat::Xrgb32;
    if (!dc->window) {
        if (const BitmapObject* b = table().get<BitmapObject>(dc->bitmap)) format = b->surface.format();
    }
    return newBitmap(width, height, format);
}

HBITMAP LoadBitmap(HINSTANCE /*instance*/, LPCTSTR name)
{
    if (!IS_INTRESOURCE(name)) return nullptr;
    const int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
    const ResourceEntry* res = findResource(id, ResourceType::Bitmap);
    if (!res) return nullptr;
    std::optional<Surface> picture = decodeBmp({res->data, res->size});
    if (!picture || picture->empty()) return nullptr;
    return table().add(BitmapObject{std::move(*picture), nullptr});
}

int GetObject(HGDIOBJ h, int size, LPVOID out)
{
    const BitmapObject* b = table().get<BitmapObject>(h);
    if (!b || !out || size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP bm;
    bm.bmType = 0;
    bm.bmWidth = b->surface.width();
    bm.bmHeight = b->surface.height();
    bm.bmWidthBytes = static_cast<LONG>(b->surface.stride());
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(b->surface.bitsPerPixel());
    bm.bmBits = nullptr;
    std::memcpy(out, &bm, sizeof bm);
    return static_cast<int>(sizeof bm);
}

HDC CreateCompatibleDC(HDC hdc)
{
    if (hdc && !table().get<DcObject>(hdc)) return nullptr;
    return newContext(nullptr);
}

BOOL DeleteDC(HDC hdc) { return freeContext(hdc); }

HDC GetDC(HWND hwnd)
{
    // A window whose target is kept is alive: destroying one moves the epoch on.
    const Gdi& g = gdi();
    const bool known = hwnd && g.windowTargetOf == hwnd && g.windowTargetEpoch == targetEpoch();
    if (!known && !(g.clientAreaOf && g.clientAreaOf(hwnd))) return nullptr;
    return newContext(hwnd);
}

int ReleaseDC(HWND /*hwnd*/, HDC hdc) { return freeContext(hdc); }

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    void* replaced = nullptr;
    return gfx::selectObject(hdc, h, replaced);
}

HGDIOBJ gfx::selectObject(HDC hdc, HGDIOBJ h, void*& replacedWrapper)
{
    replacedWrapper = nullptr;
    ObjectTable& t = table();
    ObjectTable::Entry* e = t.liveOrStock(h);
    DcObject* dc = t.get<DcObject>(hdc);
    if (!e || !dc) return nullptr;
    GdiObject* o = &e->object;
    HGDIOBJ* slot = nullptr;
    if (const auto* pen = std::get_if<PenObject>(o)) {
        slot = &dc->pen;
        dc->penLook = pen->look;
    } else if (const auto* brush = std::get_if<BrushObject>(o)) {
        slot = &dc->brush;
        dc->brushLook = brush->look;
    } else if (auto* bitmap = std::get_if<BitmapObject>(o)) {
        if (dc->window) return nullptr;  // only memory contexts hold bitmaps
        const bool shared = t.isStock(h);
        if (!shared && bitmap->selectedInto && bitmap->selectedInto != hdc &&
            t.get<DcObject>(bitmap->selectedInto)) {
            return nullptr;  // already in another context
        }
        if (BitmapObject* old = t.getSelected<BitmapObject>(dc->bitmap); old && old->selectedInto == hdc) {
            old->selectedInto = nullptr;
        }
        if (!shared) bitmap->selectedInto = hdc;
        slot = &dc->bitmap;
        targetsChanged();
    } else {
        return nullptr;
    }
    HGDIOBJ previous = *slot;
    if (previous == h) {
        replacedWrapper = e->wrapper;
        return previous;
    }
    *slot = h;
    t.retain(*e, h);
    if (const ObjectTable::Entry* old = t.release(previous); old && !old->pendingDelete)
        replacedWrapper = old->wrapper;
    return previous;
}

COLORREF SetBkColor(HDC hdc, COLORREF colour)
{
    return replaceColour(hdc, &DcObject::bkColor, colour);
}

COLORREF GetBkColor(HDC hdc)
{
    DcObject* dc = table().get<DcObject>(hdc);
    return dc ? dc->bkColor : CLR_INVALID;
}

COLORREF SetTextColor(HDC hdc, COLORREF colour)
{
    return replaceColour(hdc, &DcObject::textColor, colour);
}

COLORREF GetTextColor(HDC hdc)
{
    DcObject* dc = table().get<DcObject>(hdc);
    return dc ? dc->textColor : CLR_INVALID;
}

int GetDeviceCaps(HDC hdc, int index)
{
    if (!table().get<DcObject>(hdc)) return 0;
    const Display* display = currentDisplay();
    return index == VREFRESH && display ? display->refreshRate() : 0;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour)
{
    int dx = 0;
    int dy = 0;
    const Target* t = pixelTarget(hdc, x, y, dx, dy);
    if (!t) return CLR_INVALID;
    if (t->changes) t->changes->mark(dy);
    // Inside the clip, so inside the surface: a colour pixel is one store, for plotting many a pass.
    if (t->surface->format() == PixelFormat::Xrgb32)
        reinterpret_cast<Pixel*>(t->surface->bytes().data() + t->surface->stride() * static_cast<std::size_t>(dy))[dx] =
            toPixel(colour & kColourMask);
    else
        gdi().raster.setPixel(*t->surface, t->clip, dx, dy, toPixel(colour & kColourMask));
    return colour & kColourMask;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    int dx = 0;
    int dy = 0;
    const Target* t = pixelTarget(hdc, x, y, dx, dy);
    if (!t) return CLR_INVALID;
    const Pixel p = t->surface->at(dx, dy);
    if (t->surface->format() == PixelFormat::Mono1) return p ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return toColorRef(p);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    return drawShape(hdc, left, top, right, bottom,
                     [](Rasterizer& r, Surface& s, const Rect& clip, const Rect& box, const PenSpec& pen,
                        const BrushSpec& brush) { r.rectangle(s, clip, box, pen, brush); });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    return drawShape(hdc, left, top, right, bottom,
                     [](Rasterizer& r, Surface& s, const Rect& clip, const Rect& box, const PenSpec& pen,
                        const BrushSpec& brush) { r.ellipse(s, clip, box, pen, brush); });
}

BOOL ExtTextOut(HDC hdc, int /*x*/, int /*y*/, UINT options, const RECT* rect, LPCTSTR /*text*/,
                UINT /*count*/, const int* /*dx*/)
{
    // Only the opaque background: the program draws no text, only boxes of colour.
    DcObject* dc = table().get<DcObject>(hdc);
    if (!dc) return FALSE;
    if (!(options & ETO_OPAQUE) || !rect) return TRUE;
    const Target& t = targetOf(*dc);
    if (!t.drawable()) return TRUE;
    const Rect box =
        Rect::fromCorners(rect->left, rect->top, rect->right, rect->bottom).offset(t.originX, t.originY);
    gdi().raster.fillRect(*t.surface, t.clip, box, toPixel(dc->bkColor));
    noteRows(t, box.top, box.bottom);
    return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop)
{
    ObjectTable& t = table();
    DcObject* d = t.get<DcObject>(dst);
    if (!d) return FALSE;
    bool known = false;
    const RasterOp op = ropOf(rop, known);
    if (!known) return FALSE;
    const Target& to = targetOf(*d);
    if (!to.drawable()) return TRUE;
    BlitColours colours;
    colours.dstBackground = toPixel(d->bkColor);
    colours.dstText = toPixel(d->textColor);
    const Surface* from = to.surface;  // ops without a source read nothing from it
    int sx = 0;
    int sy = 0;
    if (readsSource(op)) {
        DcObject* s = t.get<DcObject>(src);
        if (!s) return FALSE;
        const Target& st = targetOf(*s);
        if (!st.drawable()) return TRUE;
        colours.srcBackground = toPixel(s->bkColor);
        from = st.surface;
        SourceBlock b{x, y, width, height, xSrc, ySrc};
        if (!clipToSource(st, b)) return TRUE;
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

BOOL MaskBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, HBITMAP mask,
             int xMask, int yMask, DWORD rop)
{
    // The third byte of each operation's code: SRCCOPY's 0xCC, DSTCOPY's 0xAA.
    const DWORD fore = (rop >> 16) & 0xFF;
    const DWORD back = (rop >> 24) & 0xFF;
    const auto known = [](DWORD op) { return op == 0xCC || op == 0xAA; };
    if (!known(fore) || (mask && !known(back))) return FALSE;
    if (!mask || fore == back) {
        if (fore == 0xAA) return table().get<DcObject>(dst) ? TRUE : FALSE;
        return BitBlt(dst, x, y, width, height, src, xSrc, ySrc, SRCCOPY);
    }
    ObjectTable& t = table();
    DcObject* d = t.get<DcObject>(dst);
    DcObject* s = t.get<DcObject>(src);
    const BitmapObject* m = t.getSelected<BitmapObject>(mask);
    if (!d || !s || !m || m->surface.format() != PixelFormat::Mono1) return FALSE;
    const Target& to = targetOf(*d);
    const Target& st = targetOf(*s);
    if (!to.drawable() || !st.drawable()) return TRUE;
    SourceBlock b{x, y, width, height, xSrc, ySrc};
    if (!clipToSource(st, b)) return TRUE;
    gdi().raster.maskedCopy(*to.surface, to.clip, b.x + to.originX, b.y + to.originY, b.w, b.h, *st.surface,
                            b.sx, b.sy, m->surface, xMask + b.cutX, yMask + b.cutY, fore == 0xCC ? 1u : 0u);
    noteRows(to, b.y + to.originY, b.y + to.originY + b.h);
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    DcObject* dc = table().get<DcObject>(hdc);
    const BrushObject* b = table().get<BrushObject>(brush);
    if (!dc || !b || !rect) return 0;
    if (b->look.none) return 1;
    const Target& t = targetOf(*dc);
    if (!t.drawable()) return 1;
    const Rect box =
        Rect::fromCorners(rect->left, rect->top, rect->right, rect->bottom).offset(t.originX, t.originY);
    gdi().raster.fillRect(*t.surface, t.clip, box, b->look.colour);
    noteRows(t, box.top, box.bottom);
    return 1;
}
