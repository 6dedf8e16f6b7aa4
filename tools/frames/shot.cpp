#include "shot.h"

#include <string>

#include "fit.h"
#include "output_file.h"
#include "png_write.h"
#include "program_shot.h"
#include "progress.h"
#include "report.h"

namespace frames {

namespace {

// How a run that was to write one picture ended: the file takes its name only when the
// picture was written and the program ended well.
int finishShot(OutputFile& out, bool writeFailed, std::string why, bool taken, int status)
{
    if (writeFailed) {
        complain(why);
        return kRunFailed;
    }
    if (!taken) {
        complain("the program ended before the picture was due");
        return kRunFailed;
    }
    if (status != 0) {
        complain("the program ended with status " + std::to_string(status));
        return kRunFailed;
    }
    if (!out.commit(why)) {
        complain(why);
        return kRunFailed;
    }
    return 0;
}

// The picture as the options want it shown: the program's screen, or the --fit show's desktop.
bool writePicture(const Options& o, const gfx::Surface& screen, OutputFile& out, std::string& why)
{
    if (writePng(o.desktop ? fitToDesktop(screen, *o.desktop) : screen, out.stream(), why))
        return true;
    why = out.failure(why);
    return false;
}

// The screen after --seconds T of the paced show.
int writePacedShot(const Options& o, OutputFile& out)
{
    Progress progress(*o.ms, "ms of the show");
    PacedPlan plan{o.screen,
                   o.speed,
                   o.seed,
                   o.size,
                   1,
                   [ms = *o.ms](std::size_t) { return ms; },
                   [&progress](std::uint64_t done) { progress.update(done); }};
    plan.frameRate = o.withFps;
    std::string why;
    bool writeFailed = false;
    std::size_t taken = 0;
    const int status = runPaced(
        plan,
        [&](std::size_t, const gfx::Surface& screen) {
            progress.finish();
            writeFailed = !writePicture(o, screen, out, why);
            return false;
        },
        taken);
    return finishShot(out, writeFailed, why, taken != 0, status);
}

}  // namespace

int writeShot(const Options& o)
{
    OutputFile out(o.out);
    std::string why;
    if (!out.open(why)) {
        complain(why);
        return kRunFailed;
    }
    if (o.paced) return writePacedShot(o, out);
    Progress progress(o.passes, "passes");
    ShotPlan plan{o.screen, o.passes, o.seed, o.size,
                  [&progress](std::uint64_t done) { progress.update(done); }};
    plan.greeting = o.greeting;
    plan.frameRate = o.withFps;
    bool written = false;
    bool writeFailed = false;
    bool taken = false;
    const int status = runProgram(
        plan,
        [&](const gfx::Surface& screen) {
            if (written) return;
            written = true;
            progress.finish();
            writeFailed = !writePicture(o, screen, out, why);
        },
        taken);
    return finishShot(out, writeFailed, why, taken, status);
}

}  // namespace frames
