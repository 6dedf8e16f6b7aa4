// The entry of the velloran binary: the command line, the real screen, then the platform's
// start-up.
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/app.h"
#include "gfx/command_line.h"
#include "gfx/process_start.h"
#include "gfx/sdl_display.h"

namespace {
constexpr int kBadCommandLine = 2;
}  // namespace

int main(int argc, char** argv)
{
    gfx::prepareProcess("velloran");
    // Skips the program's own name. With argc 3 the list holds argv[1] and argv[2]; with argc 0
    // both ends are argv itself and the list is empty.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    std::string why;
    const std::optional<gfx::CommandLine> line = gfx::parseCommandLine(args, why);
    if (!line) {
        std::fprintf(stderr, "velloran: %s; try 'velloran --help'\n", why.c_str());
        // A status of its own, so that a caller can tell a mistyped command from a display that
        // would not open, which gives 1.
        return kBadCommandLine;
    }
    if (line->action != gfx::CommandLine::Action::Run) {
        const std::string text = line->action == gfx::CommandLine::Action::Help ? gfx::usageText()
                                                                                 : gfx::versionText();
        std::fputs(text.c_str(), stdout);
        // Buffered output may fail only when it is flushed, for example on a full disk, so the
        // flush decides the status.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    std::string whyNot;
    gfx::SdlDisplayOptions where;
    where.head = line->options.display;
    using Placement = gfx::SdlDisplayOptions::Placement;
    where.placement = line->options.fit      ? Placement::Fit
                      : line->options.window ? Placement::Window
                                             : Placement::Desktop;
    std::unique_ptr<gfx::Display> display = gfx::openSdlDisplay(whyNot, where);
    if (!display) {
        std::fprintf(stderr, "velloran: %s\n", whyNot.c_str());
        return 1;
    }
    gfx::installDisplay(display.get());
    gfx::setProgramArguments(std::move(args));
    const int status = AfxWinMain();
    // The installed pointer does not own the display, so it is withdrawn before the display is
    // destroyed.
    gfx::installDisplay(nullptr);
    display.reset();
    return status;
}
