// The sheet of all eight screens: each screen shrunk into a cell with its title and a note
// below it, on a dark ground. The still sheet and the animated one share it.
#pragma once

#include <array>
#include <string>

#include "gfx/pixels/surface.h"

namespace frames {

constexpr int kSheetCells = 8;  // cell i shows screen i

class SheetLayout {
public:
    SheetLayout(int columns, gfx::Size cell);

    [[nodiscard]] gfx::Size size() const;
    [[nodiscard]] gfx::Size cell() const { return cell_; }
    // The top left corner of cell i's screen.
    [[nodiscard]] int cellX(int i) const;
    [[nodiscard]] int cellY(int i) const;
    // The ground with every cell's title and note (the screens are drawn in later).
    [[nodiscard]] gfx::Surface blank(const std::array<std::string, kSheetCells>& notes) const;

private:
    int columns_;
    int rows_;
    gfx::Size cell_;
};

}  // namespace frames
