// velloran-frames: runs the show on a screen in memory and writes what it shows as a PNG, one
// screen at a chosen pass or all eight on one labelled sheet.
#include <cstdio>
#include <string>
#include <vector>

#include "options.h"
#include "report.h"
#include "sheet.h"
#include "shot.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string why;
    const auto options = frames::parseOptions(args, why);
    if (!options) {
        frames::complain(why + " (see --help)");
        return frames::kBadArguments;
    }
    switch (options->mode) {
    case frames::Options::Mode::Help:
        std::fputs(frames::kUsage, stdout);
        return 0;
    case frames::Options::Mode::Sheet:
        return frames::writeSheet(*options);
    case frames::Options::Mode::Shot:
        break;
    }
    return frames::writeShot(*options);
}
