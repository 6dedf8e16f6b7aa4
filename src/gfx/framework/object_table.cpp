/*
 * Puts the stock brushes and pens in the first slots at generation 1, matching the handles that
 * stock() computes without a look-up.
 */
#include "gfx/framework/object_table.h"

#include <initializer_list>

namespace gfx {

ObjectTable::ObjectTable()
{
    const auto brush = [](COLORREF c) { return BrushSpec{toPixel(c), false}; };
    const auto pen = [](COLORREF c) { return PenSpec{toPixel(c), 1, false}; };
    // In GetStockObject's order.
    for (const BrushSpec look :
         {brush(RGB(255, 255, 255)), brush(RGB(192, 192, 192)), brush(RGB(128, 128, 128)),
          brush(RGB(64, 64, 64)), brush(RGB(0, 0, 0)), BrushSpec{0, true}})
        brushes.addStock(look);
    // Order fixes the slots: blackPen() names slot BLACK_PEN - WHITE_PEN = 1, so black must come
    // second.
    for (const PenSpec look : {pen(RGB(255, 255, 255)), pen(RGB(0, 0, 0)), PenSpec{0, 1, true}})
        pens.addStock(look);
}

}  // namespace gfx
