// The entry of the velloran binary: the real screen, then the platform's start-up.
#include <cstdio>
#include <string>

#include "gfx/app.h"
#include "gfx/process_start.h"
#include "gfx/sdl_display.h"

int main()
{
    gfx::prepareProcess("velloran");
    std::string whyNot;
    std::unique_ptr<gfx::Display> display = gfx::openSdlDisplay(whyNot);
    if (!display) {
        std::fprintf(stderr, "velloran: %s\n", whyNot.c_str());
        return 1;
    }
    gfx::installDisplay(display.get());
    const int status = AfxWinMain();
    gfx::installDisplay(nullptr);
    display.reset();
    return status;
}
