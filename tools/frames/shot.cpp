#include "shot.h"

#include <string>

#include "output_file.h"
#include "png_write.h"
#include "program_shot.h"
#include "progress.h"
#include "report.h"

namespace frames {

int writeShot(const Options& o)
{
    OutputFile out(o.out);
    std::string why;
    if (!out.open(why)) {
        complain(why);
        return kRunFailed;
    }
    Progress progress(o.passes, "passes");
    ShotPlan plan{o.screen, o.passes, o.seed, o.size,
                  [&progress](std::uint64_t done) { progress.update(done); }};
    bool written = false;
    bool writeFailed = false;
    bool taken = false;
    const int status = runProgram(
        plan,
        [&](const gfx::Surface& screen) {
            if (written) return;
            written = true;
            progress.finish();
            if (!writePng(screen, out.stream(), why)) {
                why = out.failure(why);
                writeFailed = true;
            }
        },
        taken);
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

}  // namespace frames
