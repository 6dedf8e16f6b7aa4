// The entry of the page: the page's display, then the platform's start-up, as on the desktop.
// The page's address gives the arguments (index.html): ?speed=max, ?speed=X, ?bench.
#include <string>
#include <string_view>
#include <vector>

#include "gfx/framework/app.h"
#include "gfx/entry/command_line.h"
#include "gfx/entry/program_options.h"
#include "gfx/web/web_display.h"
#include "page_bench.h"

namespace {

// The page is paced as `velloran --paced` is, unless asked to draw flat out (--speed max) or at
// another pace (--speed X, within the desktop's range; what is out of it is said on the page
// and the pace stays as it is).
std::vector<std::string> programArguments(const std::vector<std::string>& page)
{
    for (std::size_t i = 0; i + 1 < page.size(); ++i) {
        if (page[i] != "--speed") continue;
        if (page[i + 1] == "max") return {};
        const std::vector<std::string> speed{"--speed", page[i + 1]};
        std::string why;
        if (const auto line = gfx::parseCommandLine(speed, gfx::programCommandLine(), why))
            return line->programArguments;
        gfx::sayOnPage("speed: " + why + "; the usual pace it is");
    }
    return {"--paced"};
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> page(argv + 1, argv + argc);
    for (const std::string& arg : page) {
        if (arg == "--bench") return web::runPassBench();
    }
    std::unique_ptr<gfx::Display> display = gfx::openWebDisplay();
    gfx::installDisplay(display.get());
    gfx::setProgramArguments(programArguments(page));
    const int status = AfxWinMain();
    gfx::installDisplay(nullptr);
    display.reset();
    gfx::tellPageShowEnded(status);
    return status;
}
