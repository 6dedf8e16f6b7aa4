// The entry of the velloran binary: the command line, the real screen (display_choice.h says
// which), then the platform's start-up.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/display/unattended_display.h"
#include "gfx/entry/command_line.h"
#include "gfx/entry/display_choice.h"
#include "gfx/entry/every_head.h"
#include "gfx/entry/printable_text.h"
#include "gfx/entry/process_start.h"
#include "gfx/entry/program_options.h"
#include "gfx/framework/app.h"
#include "gfx/sdl/sdl_display.h"
#include "gfx/system/ending_signals.h"

namespace {
constexpr int kBadCommandLine = 2;

// Where the display shows the show: `saverHead` for --saver, full screen on that monitor and
// watching for the person to come back.
gfx::SdlDisplayOptions placeOfShow(const gfx::ShowOptions& options, std::optional<int> saverHead)
{
    gfx::SdlDisplayOptions where;
    where.head = saverHead ? saverHead : options.monitor;
    where.frameRate = options.fps;
    where.watchPresence = options.saver;
    using Placement = gfx::SdlDisplayOptions::Placement;
    where.placement = options.fit || options.saver ? Placement::Fit
                      : options.window             ? Placement::Window
                                                   : Placement::Desktop;
    if (options.unattended())
        where.into =
            gfx::ForeignWindow{.root = !options.windowId, .id = options.windowId.value_or(0)};
    return where;
}

// A screen saver (--root, --window-id, --saver): nobody reads the boxes or presses the keys,
// and the screens go at the pace a person watching can follow, each monitor's `place` screens
// further on; --saver ends when the person comes back.
std::unique_ptr<gfx::Display> autopilot(gfx::Display& display, const gfx::ShowOptions& options,
                                        const VLR_CMDLINE_INFO& program, unsigned place)
{
    const double cycle = options.cycleSeconds.value_or(gfx::kDefaultCycleSeconds);
    const unsigned screens = static_cast<unsigned>(program.nLastScreen) + 1;
    const unsigned first =
        (static_cast<unsigned>(options.firstScreen.value_or(0)) + place) % screens;
    return std::make_unique<gfx::UnattendedDisplay>(
        display, gfx::Autopilot{.cycleMs = static_cast<std::uint32_t>(cycle * 1000 + 0.5),
                                .firstKeys = first,
                                .endsOnReturn = options.saver});
}

// The show on the real screen, to its end: its exit status, or the end by the signal that
// closed it.
int runShow(gfx::CommandLine& line, const VLR_CMDLINE_INFO& program, std::optional<int> saverHead)
{
    const gfx::ShowOptions& options = line.options;
    gfx::SdlDisplayOptions where = placeOfShow(options, saverHead);
    unsigned place = 0;  // among the daemon's windows: each monitor's hack starts on another screen
    where.place = &place;
    std::string whyNot;
    std::unique_ptr<gfx::Display> display = gfx::openShowDisplay(options, where, whyNot);
    if (!display) {
        std::fprintf(stderr, "velloran: %s\n", gfx::printableText(whyNot).c_str());
        return 1;
    }
    if (saverHead) place = static_cast<unsigned>(*saverHead);
    std::unique_ptr<gfx::Display> unattended;
    if (options.autopilot()) unattended = autopilot(*display, options, program, place);
    gfx::installDisplay(unattended ? unattended.get() : display.get());
    gfx::setProgramArguments(std::move(line.programArguments));
    const int status = AfxWinMain();
    if (const std::optional<gfx::Size> needed = gfx::screenNeeded()) {
        // The bare show on a screen of another size: what would show it.
        const gfx::Size screen = display->screenSize();
        std::fprintf(stderr,
                     "velloran: the screen is %dx%d and the show needs %dx%d; velloran --fit shows "
                     "it scaled\n",
                     screen.width, screen.height, needed->width, needed->height);
    }
    gfx::installDisplay(nullptr);
    unattended.reset();
    display.reset();
    // A signal that closed the show ends the process now that the windows are gone and the
    // display has closed, so that whoever sent it sees it was the signal.
    gfx::endByNotedSignal();
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    gfx::prepareProcess("velloran");
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    // The program's options are described on its application object, there before main.
    const VLR_CMDLINE_INFO& program = gfx::programCommandLine();
    std::string why;
    std::optional<gfx::CommandLine> line = gfx::parseCommandLine(args, program, why);
    if (!line) {
        std::fprintf(stderr, "velloran: %s; try 'velloran --help'\n",
                     gfx::printableText(why).c_str());
        return kBadCommandLine;
    }
    if (line->action != gfx::CommandLine::Action::Run) {
        const std::string text = line->action == gfx::CommandLine::Action::Help
                                     ? gfx::usageText(program)
                                     : gfx::versionText();
        // A full disk or a closed pipe is said, not taken as done (SIGPIPE is ignored).
        if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "velloran: cannot write the %s: %s\n",
                         line->action == gfx::CommandLine::Action::Help ? "help" : "version",
                         std::strerror(errno));
            return 1;
        }
        return 0;
    }

    const gfx::ShowOptions& options = line->options;
    // --display names an X display, as for every X program: that one or none, never Wayland.
    if (options.xDisplay) {
        ::setenv("DISPLAY", options.xDisplay->c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
    }
    if (!options.saver) return runShow(*line, program, {});
    return gfx::showOnEveryHead(gfx::showDisplayHeads(options), [&](std::size_t head) {
        return runShow(*line, program, static_cast<int>(head));
    });
}
