#include "sheet_layout.h"

#include <algorithm>
#include <memory>

#include "gfx/pixels/font.h"

namespace frames {

namespace {

constexpr const char* kTitles[kSheetCells] = {
    "0 orbit trails (radians)",
    "1 orbit trails (table)",
    "2 two balls",
    "3 hue sweep",
    "4 bubble rain",
    "5 sprite scatter",
    "6 ten balls",
    "7 mosaic",
};

constexpr int kGutter = 6;
constexpr int kLabelH = 24;
constexpr int kLabelInset = 2;  // from the cell's sides
constexpr int kLabelGap = 8;    // at least, between a title and its note
constexpr float kLargeTitlePixels = 16;
constexpr float kSmallTitlePixels = 11;
constexpr float kNotePixels = 11;
constexpr gfx::Pixel kSheetBack = 0x202020;
constexpr gfx::Pixel kTitleInk = 0xF0F0F0;
constexpr gfx::Pixel kNoteInk = 0x9A9A9A;

// The larger titles where a cell is wide enough for the longest of them beside the longest note.
std::unique_ptr<gfx::Font> titleFont(int cellWidth, int noteWidth)
{
    if (auto large = gfx::Font::load(gfx::embeddedUiFont(), kLargeTitlePixels)) {
        int titleWidth = 0;
        for (const char* text : kTitles) titleWidth = std::max(titleWidth, large->width(text));
        if (2 * kLabelInset + titleWidth + kLabelGap + noteWidth <= cellWidth) return large;
    }
    return gfx::Font::load(gfx::embeddedUiFont(), kSmallTitlePixels);
}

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
    // The font is built in: a font that does not load is a broken build, and leaves no labels.
    const std::unique_ptr<gfx::Font> note = gfx::Font::load(gfx::embeddedUiFont(), kNotePixels);
    if (!note) return picture;
    int noteWidth = 0;
    for (const std::string& text : notes) noteWidth = std::max(noteWidth, note->width(text));
    const std::unique_ptr<gfx::Font> title = titleFont(cell_.width, noteWidth);
    if (!title) return picture;
    // Title and note share a baseline, their line centred in the strip below the cell.
    const int baseline = (kLabelH - title->lineHeight()) / 2 + title->ascent();
    for (int i = 0; i < kSheetCells; ++i) {
        const int x = cellX(i);
        const int y = cellY(i) + cell_.height;
        const gfx::Rect strip{x, y, x + cell_.width, y + kLabelH};
        title->draw(picture, strip, x + kLabelInset, y + baseline, kTitles[i], kTitleInk);
        const std::string& text = notes[static_cast<std::size_t>(i)];
        note->draw(picture, strip, strip.right - kLabelInset - note->width(text), y + baseline,
                   text, kNoteInk);
    }
    return picture;
}

}  // namespace frames
