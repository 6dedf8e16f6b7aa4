/*
 * Turns a paced run of the program into one GIF, either of one screen at the chosen scale or of a
 * sheet with a cell for each screen. For a single screen, a callback shrinks and writes each
 * picture as the run hands it over. For the sheet, the children shrink their own pictures, and the
 * parent gathers one from each before it writes a frame. Both ways report into an Outcome, and
 * writeGif() commits the output file only when that holds no failure.
 */
#include "gif.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "child_runs.h"
#include "gif_write.h"
#include "output_file.h"
#include "program_shot.h"
#include "progress.h"
#include "report.h"
#include "sheet_layout.h"
#include "shrink.h"

namespace frames {

namespace {

constexpr int kSheetColumns = 4;

// Frame k (from 1) shows the show at k/F seconds; the animation has T x F of them, each shown
// until the next one's moment, in hundredths of a second rounded so that they add up.
struct Timing {
    std::size_t count;
    std::uint64_t fps;

    // k / fps in `unit`s a second, to the nearest.
    [[nodiscard]] std::uint64_t rounded(std::uint64_t k, std::uint64_t unit) const
    {
        // Adding half the divisor before dividing rounds to the nearest: at 30 fps, k = 2 in
        // hundredths is (400 + 30) / 60 = 7, for 6.67.
        return (k * unit * 2 + fps) / (2 * fps);
    }
    [[nodiscard]] std::uint64_t momentMs(std::size_t i) const { return rounded(i + 1, 1000); }
    [[nodiscard]] int delayCs(std::size_t i) const
    {
        // The difference of two rounded moments, so that errors do not pile up: at 30 fps the
        // moments 3, 7, 10 and 13 give delays of 4, 3 and 3, together the 10 hundredths that three
        // frames last.
        return static_cast<int>(rounded(i + 2, 100) - rounded(i + 1, 100));
    }
};

Timing timing(std::uint64_t ms, int fps)
{
    const auto f = static_cast<std::uint64_t>(fps);
    // A part of a frame at the end is dropped, so 2550 ms at 10 fps give 25 frames, but even the
    // shortest time gives one.
    return {static_cast<std::size_t>(std::max<std::uint64_t>(1, ms * f / 1000)), f};
}

gfx::Size scaled(double scale)
{
    return {std::max(1, static_cast<int>(std::lround(gfx::kShowScreen.width * scale))),
            std::max(1, static_cast<int>(std::lround(gfx::kShowScreen.height * scale)))};
}

void copyInto(const gfx::Surface& src, gfx::Surface& dst, int x0, int y0)
{
    // The whole of `src` must lie inside `dst` at that place, as nothing is clipped here.
    for (int y = 0; y < src.height(); ++y) {
        const auto row = src.row32(y);
        std::copy(row.begin(), row.end(), dst.row32(y0 + y).begin() + x0);
    }
}

// The run's end: the first failure wins. Its reason may be empty when a child has said it.
struct Outcome {
    bool failed = false;
    std::string why;
    void fail(std::string reason)
    {
        if (failed) return;
        failed = true;
        why = std::move(reason);
    }
};

void oneScreen(const Options& o, const Timing& t, OutputFile& out, Outcome& result)
{
    const gfx::Size size = scaled(o.scale);
    const Shrinker shrinker(gfx::kShowScreen, size);
    gfx::Surface frame(size.width, size.height, gfx::PixelFormat::Xrgb32);
    GifWriter gif;
    std::string why;
    if (!gif.open(out.stream(), size, why)) return result.fail(out.failure(why));
    Progress progress(t.count, "frames");
    std::size_t taken = 0;
    const int status = runPaced(
        {o.screen,
         o.speed,
         o.seed,
         gfx::kShowScreen,
         t.count,
         [t](std::size_t i) { return t.momentMs(i); },
         {}},
        [&](std::size_t i, const gfx::Surface& screen) {
            shrinker.shrink(screen, frame, 0, 0);
            if (!gif.add(frame, t.delayCs(i), why)) {
                result.fail(out.failure(why));
                return false;
            }
            progress.update(i + 1);
            return true;
        },
        taken);
    progress.finish();
    if (result.failed) return;
    // A status of 0 is not enough: a run that stopped early would leave an animation with frames
    // missing.
    if (status != 0 || taken != t.count)
        return result.fail("the program ended before the animation was complete");
    if (!gif.close(why)) result.fail(out.failure(why));
}

void sheet(const Options& o, const Timing& t, OutputFile& out, Outcome& result)
{
    const SheetLayout layout(kSheetColumns, scaled(o.scale));
    const gfx::Size cellSize = layout.cell();
    ChildRuns runs;
    std::string why;
    // This is the child's part: it shrinks each picture before sending it, so only a cell's pixels
    // go through the pipe.
    const auto work = [&](int i, const ChildRuns::Emit& emit) {
        const Shrinker shrinker(gfx::kShowScreen, cellSize);
        gfx::Surface cell(cellSize.width, cellSize.height, gfx::PixelFormat::Xrgb32);
        std::size_t taken = 0;
        bool sendFailed = false;  // the sheet has failed already, and said why
        const int status = runPaced(
            {i,
             o.speed,
             o.seed,
             gfx::kShowScreen,
             t.count,
             [t](std::size_t k) { return t.momentMs(k); },
             {}},
            [&](std::size_t, const gfx::Surface& screen) {
                shrinker.shrink(screen, cell, 0, 0);
                // A failed send stops the run, and the flag then keeps the child from blaming the
                // program for it below.
                sendFailed = !emit(cell);
                return !sendFailed;
            },
            taken);
        const bool complete = status == 0 && taken == t.count;
        if (!complete && !sendFailed)
            complain("the run of screen " + std::to_string(i) +
                     " ended before the animation was complete");
        return complete;
    };
    if (!runs.start(kSheetCells, cellSize, work, why)) return result.fail(why);
    std::array<std::string, kSheetCells> notes;
    char speed[32];
    std::snprintf(speed, sizeof speed, "paced x%g", o.speed);
    notes.fill(o.speed == 1.0 ? std::string("paced") : std::string(speed));
    gfx::Surface picture = layout.blank(notes);
    gfx::Surface cell(cellSize.width, cellSize.height, gfx::PixelFormat::Xrgb32);
    GifWriter gif;
    if (!gif.open(out.stream(), layout.size(), why)) return result.fail(out.failure(why));
    Progress progress(t.count, "frames");
    // Each frame takes one picture from every run, in the order of the cells. `picture` is reused:
    // the cells are overwritten, and what lies outside them stays from the blank sheet.
    for (std::size_t k = 0; k < t.count; ++k) {
        for (int i = 0; i < kSheetCells; ++i) {
            // `why` may come back empty; fail() still marks the failure, and writeGif() then
            // prints nothing more.
            if (!runs.next(i, cell, why)) return result.fail(why);
            copyInto(cell, picture, layout.cellX(i), layout.cellY(i));
        }
        if (!gif.add(picture, t.delayCs(k), why)) return result.fail(out.failure(why));
        progress.update(k + 1);
    }
    progress.finish();
    // A child can still fail after its last picture, so all are waited for before the file is
    // closed as complete.
    if (!runs.finish(why)) return result.fail(why);
    if (!gif.close(why)) result.fail(out.failure(why));
}

}  // namespace

int writeGif(const Options& o)
{
    OutputFile out(o.out);
    std::string why;
    if (!out.open(why)) {
        complain(why);
        return kRunFailed;
    }
    const Timing t = timing(*o.ms, o.fps);
    Outcome result;
    // The GifWriter lives inside these calls, so it has let go of the stream before `out` is
    // committed or destroyed.
    if (o.sheet)
        sheet(o, t, out, result);
    else
        oneScreen(o, t, out, result);
    if (result.failed) {
        if (!result.why.empty()) complain(result.why);
        return kRunFailed;
    }
    if (!out.commit(why)) {
        complain(why);
        return kRunFailed;
    }
    return 0;
}

}  // namespace frames
