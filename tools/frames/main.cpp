// velloran-frames: runs the show on a screen in memory and writes what it shows: one screen as
// a PNG, all eight on one labelled sheet, or the paced show as an animated GIF.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/entry/process_start.h"
#include "gif.h"
#include "options.h"
#include "output_file.h"
#include "report.h"
#include "sheet.h"
#include "shot.h"

namespace {

// A help that did not reach its reader is a failure, as a full disk would make it.
int printText(const std::string& text, const char* what)
{
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    if (!written) {
        frames::complain(std::string("cannot write the ") + what + ": " + std::strerror(errno));
        return frames::kRunFailed;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    gfx::prepareProcess("velloran-frames");
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string why;
    const auto options = frames::parseOptions(args, why);
    if (!options) {
        frames::complain(why + " (see --help)");
        return frames::kBadArguments;
    }
    if (options->mode == frames::Options::Mode::Help) return printText(frames::usageText(), "help");
    if (options->mode == frames::Options::Mode::Version)
        return printText(frames::versionText(), "version");
    const char* extension = options->mode == frames::Options::Mode::Gif ? ".gif" : ".png";
    if (!frames::OutputFile::nameFits(options->out, extension, why)) {
        frames::complain(why + " (see --help)");
        return frames::kBadArguments;
    }
    switch (options->mode) {
    case frames::Options::Mode::Sheet: return frames::writeSheet(*options);
    case frames::Options::Mode::Gif: return frames::writeGif(*options);
    case frames::Options::Mode::Help:
    case frames::Options::Mode::Version:
    case frames::Options::Mode::Shot: break;
    }
    return frames::writeShot(*options);
}
