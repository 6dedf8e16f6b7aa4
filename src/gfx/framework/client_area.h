// What the drawing calls need to know of a window: where its client area lies on the screen and
// whether it shows. The window layer (user.cpp) answers; the GDI asks when a window's context
// works out where it draws.
#pragma once

#include <optional>

#include "gfx/framework/types.h"
#include "gfx/pixels/surface.h"

namespace gfx {

struct ClientArea {
    Rect screenRect;
    bool visible = false;
};

// The client area of a window; nullopt for a null, stale or made-up handle.
std::optional<ClientArea> clientAreaOf(HWND hwnd);

}  // namespace gfx
