// The heads of an X screen, followed while the show runs: the server tells a client that
// watches the root window's structure that RandR's monitors changed (one added or removed, an
// output switched) as a ConfigureNotify of the root, and the heads are read again then. On a
// connection of its own, read without blocking.
#pragma once

#include <optional>

#include "gfx/sdl/x_heads.h"

struct xcb_connection_t;

namespace gfx::sdl {

class XHeadWatch {
public:
    // Watches X screen `screen` of the server that DISPLAY names; watches nothing where it
    // cannot connect.
    explicit XHeadWatch(int screen);
    ~XHeadWatch();
    XHeadWatch(const XHeadWatch&) = delete;
    XHeadWatch& operator=(const XHeadWatch&) = delete;

    // The heads, where the server has said since the last call that they changed.
    [[nodiscard]] std::optional<XHeads> changed();

private:
    xcb_connection_t* c_ = nullptr;
    int screen_ = 0;
};

}  // namespace gfx::sdl
