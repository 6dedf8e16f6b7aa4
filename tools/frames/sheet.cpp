#include "sheet.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "child_runs.h"
#include "label_font.h"
#include "output_file.h"
#include "png_write.h"
#include "program_shot.h"
#include "report.h"

namespace frames {

namespace {

struct Cell {
    int screen;
    std::uint64_t passes;  // enough to show the screen well
    const char* title;
};

constexpr Cell kCells[] = {
    {0, 20000, "0 orbit trails (radians)"},
    {1, 20000, "1 orbit trails (table)"},
    {2, 51 * 300, "2 two balls"},
    {3, 4000, "3 hue sweep"},
    {4, 300, "4 bubble rain"},
    {5, 400, "5 sprite scatter"},
    {6, 400, "6 ten balls"},
    {7, 3, "7 mosaic"},
};
constexpr int kCellCount = static_cast<int>(std::size(kCells));

constexpr gfx::Size kScreen{800, 600};
constexpr int kShrink = 2;
constexpr int kCellW = kScreen.width / kShrink;
constexpr int kCellH = kScreen.height / kShrink;
constexpr int kColumns = 2;
constexpr int kRows = (kCellCount + kColumns - 1) / kColumns;
constexpr int kGutter = 6;
constexpr int kLabelH = 24;
constexpr gfx::Pixel kSheetBack = 0x202020;
constexpr gfx::Pixel kTitleInk = 0xF0F0F0;
constexpr gfx::Pixel kNoteInk = 0x9A9A9A;

// Averages each kShrink x kShrink block of `screen` into one pixel of `dst` at (x0, y0).
void shrinkInto(gfx::Surface& dst, int x0, int y0, const gfx::Surface& screen)
{
    for (int y = 0; y < kCellH; ++y) {
        auto out = dst.row32(y0 + y);
        for (int x = 0; x < kCellW; ++x) {
            unsigned r = 0;
            unsigned g = 0;
            unsigned b = 0;
            for (int dy = 0; dy < kShrink; ++dy) {
                const gfx::Pixel* in =
                    screen.row32(y * kShrink + dy).data() + static_cast<std::size_t>(x * kShrink);
                for (int dx = 0; dx < kShrink; ++dx) {
                    r += (in[dx] >> 16) & 0xFFu;
                    g += (in[dx] >> 8) & 0xFFu;
                    b += in[dx] & 0xFFu;
                }
            }
            constexpr unsigned n = kShrink * kShrink;
            out[static_cast<std::size_t>(x0 + x)] =
                ((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | ((b + n / 2) / n);
        }
    }
}

}  // namespace

int writeSheet(const Options& o)
{
    OutputFile out(o.out);
    std::string why;
    if (!out.open(why)) {
        complain(why);
        return kRunFailed;
    }
    ChildRuns runs;
    const auto work = [&o](int i, const ChildRuns::Emit& emit) {
        bool taken = false;
        bool sent = false;
        const int status = runProgram({kCells[i].screen, kCells[i].passes, o.seed, kScreen, {}},
                                      [&](const gfx::Surface& s) { sent = emit(s); }, taken);
        return taken && sent && status == 0;
    };
    if (!runs.start(kCellCount, kScreen, work, why)) {
        complain(why);
        return kRunFailed;
    }
    gfx::Surface picture(kColumns * kCellW + (kColumns + 1) * kGutter,
                         kRows * (kCellH + kLabelH) + (kRows + 1) * kGutter,
                         gfx::PixelFormat::Xrgb32);
    picture.fill(kSheetBack);
    gfx::Surface screen(kScreen.width, kScreen.height, gfx::PixelFormat::Xrgb32);
    for (int i = 0; i < kCellCount; ++i) {
        if (!runs.next(i, screen, why)) {
            complain("the run of screen " + std::to_string(kCells[i].screen) + " failed");
            return kRunFailed;
        }
        const int x = kGutter + (i % kColumns) * (kCellW + kGutter);
        const int y = kGutter + (i / kColumns) * (kCellH + kLabelH + kGutter);
        shrinkInto(picture, x, y, screen);
        constexpr int titleScale = 2;
        const int textY = y + kCellH + (kLabelH - kGlyphHeight * titleScale) / 2;
        drawText(picture, x + 2, textY, kCells[i].title, kTitleInk, titleScale);
        // The note sits on the title's line.
        const std::string note = std::to_string(kCells[i].passes) + " passes";
        drawText(picture, x + kCellW - 2 - textWidth(note, 1),
                 textY + kGlyphRows * (titleScale - 1), note, kNoteInk, 1);
    }
    if (!runs.finish(why)) {
        complain(why);
        return kRunFailed;
    }
    if (!writePng(picture, out.stream(), why)) {
        complain(out.failure(why));
        return kRunFailed;
    }
    if (!out.commit(why)) {
        complain(why);
        return kRunFailed;
    }
    return 0;
}

}  // namespace frames
