#include "gfx/framework/object_table.h"

namespace gfx {

void ObjectTable::makeStocks()
{
    const auto brush = [](COLORREF c) { return BrushObject{{toPixel(c), false}}; };
    const auto pen = [](COLORREF c) { return PenObject{{toPixel(c), 1, false}}; };
    const GdiObject stocks[STOCK_COUNT] = {
        brush(RGB(255, 255, 255)),                                 // WHITE_BRUSH
        brush(RGB(192, 192, 192)),                                 // LTGRAY_BRUSH
        brush(RGB(128, 128, 128)),                                 // GRAY_BRUSH
        brush(RGB(64, 64, 64)),                                    // DKGRAY_BRUSH
        brush(RGB(0, 0, 0)),                                       // BLACK_BRUSH
        BrushObject{{0, true}},                                    // NULL_BRUSH
        pen(RGB(255, 255, 255)),                                   // WHITE_PEN
        pen(RGB(0, 0, 0)),                                         // BLACK_PEN
        PenObject{{0, 1, true}},                                   // NULL_PEN
        BitmapObject{Surface(1, 1, PixelFormat::Mono1), nullptr},  // what a new memory DC holds
    };
    for (const GdiObject& stock : stocks) put(stock, nullptr);
}

}  // namespace gfx
