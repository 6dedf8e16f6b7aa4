#include "gfx/framework/objects.h"

namespace gfx {

ObjectTable::ObjectTable()
{
    const auto brush = [](COLORREF c) { return BrushObject{{toPixel(c), false}}; };
    const auto pen = [](COLORREF c) { return PenObject{{toPixel(c), 1, false}}; };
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
    for (int i = 0; i < STOCK_COUNT; ++i) {
        stock_[i] = add(stocks[i]);
        slots_.at(slotOf(stock_[i])).stock = true;
    }
}

HGDIOBJ ObjectTable::stock(int index) const
{
    return index >= 0 && index < STOCK_COUNT ? stock_[index] : nullptr;
}

void ObjectTable::free(std::size_t index)
{
    Entry& e = slots_.at(index);
    // A bitmap's pixels go at once; the other kinds hold nothing worth dropping.
    if (std::holds_alternative<BitmapObject>(e.object)) e.object = BrushObject{};
    e.wrapper = nullptr;
    slots_.release(index);
}

bool ObjectTable::remove(HGDIOBJ h)
{
    Entry* e = entry(h);
    if (!e || e->stock || e->pendingDelete) return false;
    if (e->selections > 0) {
        e->pendingDelete = true;
        return true;
    }
    free(slotOf(h));
    return true;
}

}  // namespace gfx
