#include "sheet.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "label_font.h"
#include "output_file.h"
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
constexpr std::size_t kScreenPixels =
    static_cast<std::size_t>(kScreen.width) * static_cast<std::size_t>(kScreen.height);

// Averages each kShrink x kShrink block of `src` (a screen's pixels) into one pixel of `dst`
// at (x0, y0).
void shrinkInto(gfx::Surface& dst, int x0, int y0, const gfx::Pixel* src)
{
    for (int y = 0; y < kCellH; ++y) {
        auto out = dst.row32(y0 + y);
        for (int x = 0; x < kCellW; ++x) {
            unsigned r = 0;
            unsigned g = 0;
            unsigned b = 0;
            for (int dy = 0; dy < kShrink; ++dy) {
                const gfx::Pixel* in =
                    src + static_cast<std::size_t>(y * kShrink + dy) * kScreen.width + x * kShrink;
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
        return kBadArguments;
    }
    // The program keeps its animation in statics, so each screen runs in a child of its own and
    // starts as fresh as in a real run; the children hand their screens back through memory
    // shared with this process.
    const std::size_t bytes = kScreenPixels * sizeof(gfx::Pixel) * kCellCount;
    void* shared = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        complain(std::string("cannot map memory for the screens: ") + std::strerror(errno));
        return kRunFailed;
    }
    auto* screens = static_cast<gfx::Pixel*>(shared);
    std::vector<pid_t> children;
    std::fflush(nullptr);
    for (int i = 0; i < kCellCount; ++i) {
        const pid_t pid = ::fork();
        if (pid < 0) {
            complain(std::string("cannot start a run: ") + std::strerror(errno));
            break;
        }
        if (pid == 0) {
            gfx::Pixel* slot = screens + kScreenPixels * static_cast<std::size_t>(i);
            bool taken = false;
            const int status = runProgram(
                {kCells[i].screen, kCells[i].passes, o.seed, kScreen},
                [slot](const gfx::Surface& s) {
                    for (int y = 0; y < s.height(); ++y) {
                        const auto row = s.row32(y);
                        std::copy(row.begin(), row.end(),
                                  slot + static_cast<std::size_t>(y) * kScreen.width);
                    }
                },
                taken);
            std::fflush(nullptr);
            ::_exit(taken && status == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    bool allDone = static_cast<int>(children.size()) == kCellCount;
    for (std::size_t i = 0; i < children.size(); ++i) {
        int status = 0;
        if (::waitpid(children[i], &status, 0) < 0 || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            complain("the run of screen " + std::to_string(kCells[i].screen) + " failed");
            allDone = false;
        }
    }
    if (!allDone) {
        ::munmap(shared, bytes);
        return kRunFailed;
    }

    gfx::Surface picture(kColumns * kCellW + (kColumns + 1) * kGutter,
                         kRows * (kCellH + kLabelH) + (kRows + 1) * kGutter,
                         gfx::PixelFormat::Xrgb32);
    picture.fill(kSheetBack);
    for (int i = 0; i < kCellCount; ++i) {
        const int x = kGutter + (i % kColumns) * (kCellW + kGutter);
        const int y = kGutter + (i / kColumns) * (kCellH + kLabelH + kGutter);
        shrinkInto(picture, x, y, screens + kScreenPixels * static_cast<std::size_t>(i));
        constexpr int titleScale = 2;
        const int textY = y + kCellH + (kLabelH - kGlyphHeight * titleScale) / 2;
        drawText(picture, x + 2, textY, kCells[i].title, kTitleInk, titleScale);
        // The note sits on the title's line.
        const std::string note = std::to_string(kCells[i].passes) + " passes";
        drawText(picture, x + kCellW - 2 - textWidth(note, 1),
                         textY + kGlyphRows * (titleScale - 1), note,
                         kNoteInk, 1);
    }
    ::munmap(shared, bytes);
    if (!out.write(picture, why) || !out.commit(why)) {
        complain(why);
        return kRunFailed;
    }
    return 0;
}

}  // namespace frames
