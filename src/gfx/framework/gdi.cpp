// Device contexts and the drawing calls: resolve the handles once, find the target surface, its
// origin and clip, then hand the shape to the rasterizer.
#include <algorithm>
#include <cstring>

#include "gfx/display/display.h"
#include "gfx/framework/client_area.h"
#include "gfx/framework/gdi.h"
#include "gfx/framework/object_table.h"
#include "gfx/pixels/resources.h"

namespace gfx {

// Before the default static objects of every file, and so gone after them.
[[gnu::init_priority(101)]] Gdi g_gdi;

namespace {

ObjectTable& table() { return gdi().objects; }

// Largest bitmap we agree to allocate: beyond it creation fails as if memory ran out.
constexpr long long kMaxBitmapPixels = 1LL << 26;

// Returns null for an empty or negative size and for one above the limit of 67,108,864 pixels:
// 8192 by 8192 is still accepted, 8193 by 8192 is not.
HBITMAP newBitmap(int width, int height, PixelFormat format)
{
    if (width <= 0 || height <= 0) return nullptr;
    // Widened before multiplying, since 65536 * 65536 would overflow an int and could slip under
    // the limit.
    if (static_cast<long long>(width) * height > kMaxBitmapPixels) return nullptr;
    table().makeStockBitmap();
    return table().bitmaps.add(BitmapObject{Surface(width, height, format), nullptr}, nullptr);
}

// A window context has a null bitmap because it draws on the screen, while a memory context starts
// with the shared default one. The pen and brush slots are stored beside their handles, and
// dropContext releases through them, so handle and slot must change together.
DcObject freshContext(HWND window)
{
    DcObject dc;
    dc.window = window;
    dc.pen = ObjectTable::blackPen();
    dc.brush = ObjectTable::whiteBrush();
    dc.penSlot = table().blackPenSlot();
    dc.brushSlot = table().whiteBrushSlot();
    dc.bitmap = window ? nullptr : ObjectTable::defaultBitmap();
    dc.penLook = detail::kDefaultPen;
    dc.brushLook = detail::kDefaultBrush;
    dc.bkColor = detail::kDefaultBkColor;
    dc.textColor = detail::kDefaultTextColor;
    return dc;
}

}  // namespace

namespace detail {

namespace {

DcTarget targetNow(const DcObject& dc)
{
    DcTarget t;
    if (dc.window) {
        // Every pass opens fresh contexts on the one window: keep its last target for them.
        Gdi& g = gdi();
        const std::uint64_t epoch = targetEpoch();
        // The kept target holds for one window and one epoch; a different value of either has it
        // worked out again.
        if (g.windowTargetOf == dc.window && g.windowTargetEpoch == epoch) return g.windowTarget;
        const std::optional<ClientArea> area = clientAreaOf(dc.window);
        Display* display = currentDisplay();
        // Returns an empty target without storing it, so the next call looks again.
        if (!area || !area->visible || !display) return t;
        t.surface = &display->screen();
        // The origin is the unclipped corner of the client area, so coordinates stay relative to
        // the window even when part of it is off the screen. With the left edge at -10, drawing at
        // x = 10 lands in screen column 0, and the clip drops what lies further left.
        t.originX = area->screenRect.left;
        t.originY = area->screenRect.top;
        t.clip = area->screenRect.intersect(t.surface->bounds());
        t.changes = display->screenChanges();
        if (t.changes && t.changes->height() != t.surface->height())
            t.changes = nullptr;  // not this screen's
        g.windowTargetOf = dc.window;
        g.windowTargetEpoch = epoch;
        g.windowTarget = t;
        return t;
    }
    // The default bitmap of a new memory context is shared by all of them: nothing draws on it.
    if (BitmapTable::isStock(dc.bitmap)) return t;
    BitmapObject* bitmap = table().selectedBitmap(dc.bitmap);
    if (!bitmap || bitmap->surface.empty()) return t;
    t.surface = &bitmap->surface;
    t.clip = t.surface->bounds();
    return t;
}

}  // namespace

// Anything not drawable becomes a wholly empty target, so callers don't meet one with some fields
// filled in.
[[gnu::noinline]] DcTarget computeTarget(const DcObject& dc)
{
    const DcTarget t = targetNow(dc);
    return t.drawable() ? t : DcTarget{};
}

// Returns null for a window that has no client area. Otherwise it takes up a context that can be
// reused for this window before adding a new one to the table; both count as created.
HDC windowContext(HWND hwnd)
{
    if (!clientAreaOf(hwnd)) return nullptr;
    ++g_contextsCreated;
    ObjectTable& t = table();
    HDC h = t.reuseWindowContext(hwnd);
    if (!h) h = t.contexts.add(freshContext(hwnd), nullptr);
    if (h) targetOf(*t.context(h));  // the next one on this window is handed back at once
    return h;
}

HDC memoryContext()
{
    ++g_contextsCreated;
    ObjectTable& t = table();
    t.makeStockBitmap();
    return t.contexts.add(freshContext(nullptr), nullptr);
}

// Gives back the pen, brush and bitmap that the context holds, then frees its slot. That order
// matters because dc is read up to the last release.
BOOL dropContext(HDC hdc, DcObject& dc)
{
    ObjectTable& t = table();
    t.pens.release(*dc.penSlot, dc.pen);
    t.brushes.release(*dc.brushSlot, dc.brush);
    if (dc.bitmap) {
        if (!BitmapTable::isStock(dc.bitmap)) {
            // The bitmap's mark is cleared only if it names this context.
            if (BitmapObject* b = t.selectedBitmap(dc.bitmap); b && b->selectedInto == hdc)
                b->selectedInto = nullptr;
        }
        t.bitmaps.release(dc.bitmap);
    }
    t.freeContext(hdc);
    return TRUE;
}

// Puts a bitmap into a memory context and returns the one it replaced. Each refusal returns null
// before anything has changed, so the context keeps its old bitmap.
HGDIOBJ selectBitmap(ObjectTable& t, DcObject& dc, HDC hdc, HGDIOBJ h, void*& replacedWrapper)
{
    if (dc.window) return nullptr;  // only memory contexts hold bitmaps
    BitmapTable::Slot* s = t.bitmaps.find(h);
    if (!s || s->pending()) return nullptr;
    BitmapObject& bitmap = s->object;
    const bool shared = BitmapTable::isStock(h);
    // A bitmap belongs to one context at a time, but a mark left by a context that no longer
    // exists does not block it. The shared default bitmap is exempt and is not marked.
    if (!shared && bitmap.selectedInto && bitmap.selectedInto != hdc &&
        t.context(bitmap.selectedInto))
        return nullptr;  // already in another context
    const HGDIOBJ previous = dc.bitmap;
    // Selecting the bitmap already held changes no hold: a retain and release here would be wasted
    // work.
    if (previous == h) {
        replacedWrapper = s->wrapper;
        return previous;
    }
    BitmapTable::Slot& old = t.bitmaps.at(previous);
    if (old.object.selectedInto == hdc) old.object.selectedInto = nullptr;
    if (!shared) bitmap.selectedInto = hdc;
    targetsChanged();
    dc.bitmap = h;
    BitmapTable::retain(*s, h);
    // Read before the release below gives up this context's hold on the old slot. A bitmap pending
    // deletion yields no wrapper.
    replacedWrapper = old.pending() ? nullptr : old.wrapper;
    t.bitmaps.release(previous);
    return previous;
}

// An unknown code also returns Copy, so the caller must look at known before using the result.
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

}  // namespace detail

std::size_t liveObjectCount() { return table().liveCount(); }
std::size_t stockObjectCount() { return ObjectTable::stockCount(); }

}  // namespace gfx

using namespace gfx;

HPEN CreatePen(int style, int width, COLORREF colour)
{
    // A null pen ignores the colour and width it was given.
    if (style == PS_NULL) return table().pens.add(PenSpec{0, 1, true}, nullptr);
    if (style != PS_SOLID && style != PS_INSIDEFRAME) return nullptr;
    // Widths below 1 become 1, so 0 and -3 both give a one-pixel line. The colour is stored as a
    // pixel, with red and blue swapped: 0x000000FF becomes 0x00FF0000.
    return table().pens.add(PenSpec{toPixel(colour & kColourMask), width < 1 ? 1 : width, false},
                            nullptr);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // One plane of 1 or 32 bits is accepted; other layouts give null.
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
    Surface& s = table().bitmap(h)->surface;
    const auto* src = static_cast<const std::uint8_t*>(bits);
    if (format == PixelFormat::Mono1) {
        // The source row is padded but the copy takes just the bytes that hold pixels. A width of
        // 17 steps (17 + 15) / 16 * 2 = 4 bytes through the source and copies (17 + 7) / 8 = 3.
        const std::size_t rowBytes = ((static_cast<std::size_t>(width) + 15) / 16) * 2;
        for (int y = 0; y < height; ++y) {
            auto row = s.rowMono(y);
            std::memcpy(row.data(), src + rowBytes * static_cast<std::size_t>(y),
                        (static_cast<std::size_t>(width) + 7) / 8);
        }
    } else {
        // At four bytes a pixel a row already ends on a 16-bit boundary, so no padding is skipped.
        for (int y = 0; y < height; ++y) {
            auto row = s.row32(y);
            std::memcpy(row.data(),
                        src + static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(y),
                        static_cast<std::size_t>(width) * 4);
            // The caller's fourth byte may hold anything; masking keeps stray bits out of the
            // stored pixels.
            for (Pixel& p : row) p &= kColourMask;
        }
    }
    return h;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    DcObject* dc = table().context(hdc);
    if (!dc) return nullptr;
    // A memory context is compatible with the bitmap it holds: a new one holds the monochrome
    // default, so only a window context gives the screen's colour format.
    PixelFormat format = PixelFormat::Xrgb32;
    if (!dc->window) {
        if (const BitmapObject* b = table().bitmap(dc->bitmap)) format = b->surface.format();
    }
    return newBitmap(width, height, format);
}

HBITMAP LoadBitmap(HINSTANCE /*instance*/, LPCTSTR name)
{
    // Resources are found by number, so a name given as text is refused before the pointer is read
    // as an id.
    if (!IS_INTRESOURCE(name)) return nullptr;
    const int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
    const ResourceEntry* res = findResource(id, ResourceType::Bitmap);
    if (!res) return nullptr;
    // Decoded afresh on each call, so two loads of one id give two separate bitmaps, each to be
    // deleted by its owner.
    std::optional<Surface> picture = decodeBmp({res->data, res->size});
    if (!picture || picture->empty()) return nullptr;
    table().makeStockBitmap();
    return table().bitmaps.add(BitmapObject{std::move(*picture), nullptr}, nullptr);
}

// Answers for bitmaps alone. A null or too small buffer is left untouched and gives 0; success
// gives the number of bytes written.
int GetObject(HGDIOBJ h, int size, LPVOID out)
{
    const BitmapObject* b = table().bitmap(h);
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

// The given context is checked but not otherwise used: the new one starts with the default bitmap
// whatever hdc holds. Null is accepted.
HDC CreateCompatibleDC(HDC hdc)
{
    if (hdc && !table().context(hdc)) return nullptr;
    return detail::memoryContext();
}

BOOL DeleteDC(HDC hdc) { return detail::freeContext(hdc); }

int GetDeviceCaps(HDC hdc, int index)
{
    if (!table().context(hdc)) return 0;
    const Display* display = currentDisplay();
    return index == VREFRESH && display ? display->refreshRate() : 0;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    int dx = 0;
    int dy = 0;
    const DcTarget* t = detail::pixelTarget(hdc, x, y, dx, dy);
    if (!t) return CLR_INVALID;
    const Pixel p = t->surface->at(dx, dy);
    // A monochrome surface stores bits, not colours, so a set bit reads as white and a clear one
    // as black, whatever the context's text and background colours are.
    if (t->surface->format() == PixelFormat::Mono1) return p ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return toColorRef(p);
}

BOOL MaskBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
             HBITMAP mask, int xMask, int yMask, DWORD rop)
{
    // The third byte of each operation's code: SRCCOPY's 0xCC, DSTCOPY's 0xAA.
    const DWORD fore = (rop >> 16) & 0xFF;
    // The background operation sits in the top byte. Plain SRCCOPY, 0x00CC0020, has 0 there, so it
    // passes without a mask but is refused with one; 0xAACC0020 copies where the mask is 1 and
    // leaves the rest alone.
    const DWORD back = (rop >> 24) & 0xFF;
    const auto known = [](DWORD op) { return op == 0xCC || op == 0xAA; };
    if (!known(fore) || (mask && !known(back))) return FALSE;
    // With no mask, or the same operation on both sides, the mask cannot affect the result.
    // DSTCOPY then leaves every pixel as it is, and success depends only on the destination being
    // a valid context.
    if (!mask || fore == back) {
        if (fore == 0xAA) return table().context(dst) ? TRUE : FALSE;
        return BitBlt(dst, x, y, width, height, src, xSrc, ySrc, SRCCOPY);
    }
    ObjectTable& t = table();
    DcObject* d = t.context(dst);
    DcObject* s = t.context(src);
    const BitmapObject* m = t.selectedBitmap(mask);
    if (!d || !s || !m || m->surface.format() != PixelFormat::Mono1) return FALSE;
    const DcTarget& to = detail::targetOf(*d);
    const DcTarget& st = detail::targetOf(*s);
    // Having nothing to draw on, as with a hidden window, counts as success; bad handles were
    // turned away above.
    if (!to.drawable() || !st.drawable()) return TRUE;
    detail::SourceBlock b{x, y, width, height, xSrc, ySrc};
    if (!detail::clipToSource(st, b)) return TRUE;
    // The two operations differ by now, so exactly one of them copies the source, and the last
    // argument is the mask bit that selects it. The mask's start moves by the amount cut from the
    // block: with 3 columns cut at the left it is read from xMask + 3, which keeps it in line with
    // the picture.
    gdi().raster.maskedCopy(*to.surface, to.clip, b.x + to.originX, b.y + to.originY, b.w, b.h,
                            *st.surface, b.sx, b.sy, m->surface, xMask + b.cutX, yMask + b.cutY,
                            fore == 0xCC ? 1u : 0u);
    detail::noteRows(to, b.y + to.originY, b.y + to.originY + b.h);
    return TRUE;
}

// Returns 0 for a bad context, brush or rectangle, and 1 when the call was valid but paints
// nothing, as with an empty brush or a target that cannot be drawn on.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    DcObject* dc = table().context(hdc);
    const BrushTable::Slot* b = table().brushes.find(brush);
    if (!dc || !b || b->pending() || !rect) return 0;
    if (b->object.none) return 1;
    const DcTarget& t = detail::targetOf(*dc);
    if (!t.drawable()) return 1;
    // The rectangle arrives in the context's coordinates and is moved to the surface's, which both
    // the fill and the row note below expect.
    const Rect box = Rect::fromCorners(rect->left, rect->top, rect->right, rect->bottom)
                         .offset(t.originX, t.originY);
    gdi().raster.fillRect(*t.surface, t.clip, box, b->object.colour);
    detail::noteRows(t, box.top, box.bottom);
    return 1;
}
