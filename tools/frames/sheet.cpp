/*
 * Builds the sheet by running each screen through ChildRuns, shrinking its picture into a cell and
 * writing the whole as one PNG. The output is opened before any run starts, so an unwritable
 * target fails early, and it is committed only after every run and the encoding succeeded. Each
 * earlier return leaves the OutputFile to discard itself.
 */
#include "sheet.h"

#include <array>
#include <cstdint>
#include <string>

#include "child_runs.h"
#include "output_file.h"
#include "png_write.h"
#include "program_shot.h"
#include "report.h"
#include "sheet_layout.h"
#include "shrink.h"

namespace frames {

namespace {

// Passes enough to show each screen well.
constexpr std::uint64_t kPasses[kSheetCells] = {20000, 20000, 51 * 300, 4000, 300, 400, 400, 3};

// With two columns, cell 3 sits in the second column of the second row.
constexpr int kColumns = 2;
constexpr int kShrink = 2;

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
    // The work for one screen: `i` is both the cell and the number of key presses that lead to the
    // screen.
    const auto work = [&o](int i, const ChildRuns::Emit& emit) {
        bool taken = false;
        bool sent = false;
        const int status = runProgram(
            {i, kPasses[i], o.seed, gfx::kShowScreen, {}},
            [&](const gfx::Surface& s) { sent = emit(s); }, taken);
        // A picture that could not be sent means the sheet has failed already, and said why.
        if (!taken || status != 0)
            complain("the run of screen " + std::to_string(i) + " ended with status " +
                     std::to_string(status));
        // A picture alone is not enough: runProgram also takes one when the program shows an error
        // box, so the status must be 0 as well.
        return taken && sent && status == 0;
    };
    if (!runs.start(kSheetCells, gfx::kShowScreen, work, why)) {
        complain(why);
        return kRunFailed;
    }
    const SheetLayout layout(kColumns,
                             {gfx::kShowScreen.width / kShrink, gfx::kShowScreen.height / kShrink});
    std::array<std::string, kSheetCells> notes;
    for (int i = 0; i < kSheetCells; ++i)
        notes[static_cast<std::size_t>(i)] = std::to_string(kPasses[i]) + " passes";
    gfx::Surface picture = layout.blank(notes);
    const Shrinker shrinker(gfx::kShowScreen, layout.cell());
    gfx::Surface screen(gfx::kShowScreen.width, gfx::kShowScreen.height, gfx::PixelFormat::Xrgb32);
    for (int i = 0; i < kSheetCells; ++i) {
        // Fetched in cell order, each shrunk before the next, so one full-size surface serves all
        // of them.
        if (!runs.next(i, screen, why)) {
            if (!why.empty()) complain(why);
            return kRunFailed;
        }
        shrinker.shrink(screen, picture, layout.cellX(i), layout.cellY(i));
    }
    // Checked before encoding, so a failure reported only at the end still prevents the sheet.
    if (!runs.finish(why)) {
        if (!why.empty()) complain(why);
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
