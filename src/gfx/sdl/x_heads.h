// The heads (monitors) of an X screen as the server lists them, asked through xcb: Xinerama's
// where it is active (where RandR is, the server fills it from RandR's monitors, the ones that
// `xrandr --setmonitor` defines among them, so the two agree), else RandR's monitors, else the
// whole screen; RandR says which one is primary.
#pragma once

#include <cstddef>
#include <vector>

#include "gfx/pixels/surface.h"

struct xcb_connection_t;
struct xcb_screen_t;

namespace gfx::sdl {

struct XHeads {
    std::vector<Rect> heads;  // in root coordinates; never empty
    std::size_t primary = 0;  // the one the desktop calls primary (the first when none is)
};

[[nodiscard]] XHeads readHeads(xcb_connection_t* c, const xcb_screen_t& screen);

}  // namespace gfx::sdl
