// Which display a run of the show opens: in a Wayland session (WAYLAND_DISPLAY names a
// compositor) the Wayland one, and X's where it cannot open and DISPLAY is set; X where the
// command line names an X display (--display), where the session has only DISPLAY, and for the
// screen saver's hacks (--root, --window-id: X windows). Where the one asked for cannot open and
// the other cannot either, the reason names both.
#pragma once

#include <memory>
#include <string>

#include "gfx/display/display.h"
#include "gfx/entry/command_line.h"
#include "gfx/sdl/sdl_options.h"

namespace gfx {

// The display for `options`, placed as `where` says; nullptr with the reason in one line.
std::unique_ptr<Display> openShowDisplay(const ShowOptions& options, const SdlDisplayOptions& where,
                                         std::string& whyNot);

// The heads of the display openShowDisplay would open for `options`: the Wayland compositor's
// outputs or the X screen's monitors (--saver covers each).
[[nodiscard]] std::size_t showDisplayHeads(const ShowOptions& options);

}  // namespace gfx
