#include "shot.h"

#include <string>

#include "output_file.h"
#include "program_shot.h"
#include "report.h"

namespace frames {

int writeShot(const Options& o)
{
    OutputFile out(o.out);
    std::string why;
    if (!out.open(why)) {
        complain(why);
        return kBadArguments;
    }
    ShotPlan plan{o.screen, o.passes, o.seed, o.size};
    bool writeFailed = false;
    bool taken = false;
    const int status = runProgram(
        plan,
        [&](const gfx::Surface& screen) {
            if (!out.written() && !out.write(screen, why)) writeFailed = true;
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
