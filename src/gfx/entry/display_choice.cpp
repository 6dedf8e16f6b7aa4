/*
 * Picks Wayland or X by one test, onWayland, shared by the opening and the head count, so that
 * head numbers refer to the display tried first.
 */
#include "gfx/entry/display_choice.h"

#include <cstdlib>

#include "gfx/sdl/sdl_display.h"
#include "gfx/wayland/wayland_display.h"

namespace gfx {
namespace {

bool set(const char* name)
{
    // A variable set to an empty text counts as unset.
    const char* value = std::getenv(name);
    return value && *value;
}

// A Wayland session, and nothing that asks for X.
bool onWayland(const ShowOptions& options)
{
    return set("WAYLAND_DISPLAY") && !options.unattended() && !options.xDisplay;
}

}  // namespace

std::unique_ptr<Display> openShowDisplay(const ShowOptions& options, const SdlDisplayOptions& where,
                                         std::string& whyNot)
{
    if (!onWayland(options)) return openSdlDisplay(whyNot, where);
    // Each attempt has its own reason, so whyNot stays untouched when X opens after Wayland
    // failed.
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

std::size_t showDisplayHeads(const ShowOptions& options)
{
    return onWayland(options) ? waylandOutputs() : desktopHeads();
}

}  // namespace gfx
