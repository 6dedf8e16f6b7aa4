#include "sheet_layout.h"

#include "label_font.h"

namespace frames {

namespace {

constexpr const char* kTitles[kSheetCells] = {
    "0 orbit trails (radians)", "1 orbit trails (table)", "2 two balls", "3 hue sweep",
    "4 bubble rain",            "5 sprite scatter",       "6 ten balls", "7 mosaic",
};

constexpr int kGutter = 6;
constexpr int kLabelH = 24;
constexpr gfx::Pixel kSheetBack = 0x202020;
constexpr gfx::Pixel kTitleInk = 0xF0F0F0;
constexpr gfx::Pixel kNoteInk = 0x9A9A9A;

}  // namespace

SheetLayout::SheetLayout(int columns, gfx::Size cell)
    : columns_(columns), rows_((kSheetCells + columns - 1) / columns), cell_(cell)
{
}

gfx::Size SheetLayout::size() const
{
    return {columns_ * cell_.width + (columns_ + 1) * kGutter,
            rows_ * (cell_.height + kLabelH) + (rows_ + 1) * kGutter};
}

int SheetLayout::cellX(int i) const { return kGutter + (i % columns_) * (cell_.width + kGutter); }

int SheetLayout::cellY(int i) const
{
    return kGutter + (i / columns_) * (cell_.height + kLabelH + kGutter);
}

gfx::Surface SheetLayout::blank(const std::array<std::string, kSheetCells>& notes) const
{
    const gfx::Size s = size();
    gfx::Surface picture(s.width, s.height, gfx::PixelFormat::Xrgb32);
    picture.fill(kSheetBack);
    // Titles in double size where a cell is wide enough for the longest.
    const int titleScale = textWidth(kTitles[0], 2) + textWidth("20000 passes", 1) + 8 <= cell_.width ? 2 : 1;
    for (int i = 0; i < kSheetCells; ++i) {
        const int x = cellX(i);
        const int y = cellY(i);
        const int textY = y + cell_.height + (kLabelH - kGlyphHeight * titleScale) / 2;
        drawText(picture, x + 2, textY, kTitles[i], kTitleInk, titleScale);
        // The note sits on the title's line.
        const std::string& note = notes[static_cast<std::size_t>(i)];
        drawText(picture, x + cell_.width - 2 - textWidth(note, 1),
                 textY + kGlyphRows * (titleScale - 1), note, kNoteInk, 1);
    }
    return picture;
}

}  // namespace frames
