// What the drawing layer needs to know of a window.
#pragma once

#include <optional>

#include "gfx/pixels/surface.h"
#include "gfx/framework/types.h"

namespace gfx {

struct ClientArea {
    Rect screenRect;  // the client area in screen coordinates
    bool visible = false;
};

// Nullopt for a handle that names no window.
std::optional<ClientArea> clientArea(HWND hwnd);

}  // namespace gfx
