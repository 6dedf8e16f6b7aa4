#include "gfx/entry/display_choice.h"

#include <cstdlib>

#include "gfx/sdl/sdl_display.h"
#include "gfx/wayland/wayland_display.h"

namespace gfx {
namespace {

bool set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

std::unique_ptr<Display> openShowDisplay(const ShowOptions& options, const SdlDisplayOptions& where,
                                         std::string& whyNot)
{
    const bool wayland =
        set("WAYLAND_DISPLAY") && !options.unattended() && !options.saver && !options.xDisplay;
    if (!wayland) return openSdlDisplay(whyNot, where);
    std::string whyNotWayland;
    if (auto display = openWaylandDisplay(whyNotWayland, where)) return display;
    if (!set("DISPLAY")) {
        whyNot = whyNotWayland;
        return nullptr;
    }
    std::string whyNotX;
    if (auto display = openSdlDisplay(whyNotX, where)) return display;
    whyNot = whyNotWayland + "; and " + whyNotX;
    return nullptr;
}

}  // namespace gfx
