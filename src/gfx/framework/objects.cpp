/*
 * Fills the first slots with the stock objects and carries out the steps that end or renew a slot.
 * A deletion goes through remove(), which frees an unselected object at once and otherwise leaves
 * a mark that release() acts on at the last deselection. A released window context takes another
 * path: its slot is retired with its contents and later activated under a new handle.
 */
#include "gfx/framework/objects.h"

namespace gfx {

ObjectTable::ObjectTable()
{
    const auto brush = [](COLORREF c) { return BrushObject{{toPixel(c), false}}; };
    const auto pen = [](COLORREF c) { return PenObject{{toPixel(c), 1, false}}; };
    // The order must match the stock constants, WHITE_BRUSH 0 to STOCK_DEFAULT_BITMAP 9, because
    // stock() uses them as indices.
    const GdiObject stocks[STOCK_COUNT] = {
        brush(RGB(255, 255, 255)),                // WHITE_BRUSH
        brush(RGB(192, 192, 192)),                // LTGRAY_BRUSH
        brush(RGB(128, 128, 128)),                // GRAY_BRUSH
        brush(RGB(64, 64, 64)),                   // DKGRAY_BRUSH
        brush(RGB(0, 0, 0)),                      // BLACK_BRUSH
        BrushObject{{0, true}},                   // NULL_BRUSH
        pen(RGB(255, 255, 255)),                  // WHITE_PEN
        pen(RGB(0, 0, 0)),                        // BLACK_PEN
        PenObject{{0, 1, true}},                  // NULL_PEN
        BitmapObject{Surface(1, 1, PixelFormat::Mono1), nullptr},  // what a new memory DC holds
    };
    // These must be the table's first additions: isStock() takes ten handles in a row, counted
    // from stock_[0].
    for (int i = 0; i < STOCK_COUNT; ++i) stock_[i] = add(stocks[i]);
}

void ObjectTable::free(std::size_t index)
{
    Entry& e = slots_.at(index);
    // A bitmap's pixels go at once; the other kinds hold nothing worth dropping.
    if (std::holds_alternative<BitmapObject>(e.object)) e.object = BrushObject{};
    e.wrapper = nullptr;
    slots_.release(index);
}

bool ObjectTable::remove(HGDIOBJ h, Entry& e)
{
    if (isStock(h) || e.pendingDelete) return false;
    // From here live() no longer finds the object, but getSelected() does.
    if (e.selections > 0) {
        e.pendingDelete = true;
        return true;
    }
    free(slotOf(h));
    return true;
}

HDC ObjectTable::reuseWindowContext(HWND window)
{
    if (keptContext_ == Slots::kNoSlot || keptContextWindow_ != window) return nullptr;
    const std::size_t index = keptContext_;
    // Forgotten first, so the same slot can't be handed out twice.
    keptContext_ = Slots::kNoSlot;
    Entry& e = slots_.at(index);
    // The same reset as in fill(), but e.object keeps its target.
    e.selections = 0;
    e.pendingDelete = false;
    e.wrapper = nullptr;
    return toHandle(slots_.activate(index));
}

bool ObjectTable::keepWindowContext(HDC hdc, HWND window)
{
    if (keptContext_ != Slots::kNoSlot) {
        slots_.recycle(keptContext_);  // one kept at a time
        keptContext_ = Slots::kNoSlot;
    }
    const std::size_t index = slotOf(hdc);
    // On false nothing is kept.
    if (!slots_.retire(index)) return false;
    keptContext_ = index;
    keptContextWindow_ = window;
    return true;
}

}  // namespace gfx
