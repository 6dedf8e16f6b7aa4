// What the SDL display asks of whatever shows the program's picture in its window: the picture
// scaled to fit the window with its shape kept, black bars around it, only what changed sent,
// and window positions mapped back into the picture for the mouse. Two kinds: into the window's
// own pixels (present.h, where the video driver has them: X11) and through a streaming texture
// of SDL's renderer (texture_present.h: Wayland).
#pragma once

#include <cstdint>
#include <utility>

#include "gfx/pixels/surface.h"

namespace gfx::sdl {

class Presenter {
public:
    virtual ~Presenter() = default;
    // Shows `picture`: what changed since the last call, or everything after invalidate().
    // False when the window could not take it.
    virtual bool present(const Surface& picture) = 0;
    // The window was exposed or resized: the next present repaints all of it.
    virtual void invalidate() = 0;
    // The picture pixel under window position (x, y), for the mouse.
    [[nodiscard]] virtual std::pair<int, int> toPicture(int x, int y) const = 0;
    // Presents that sent pixels to the window.
    [[nodiscard]] virtual std::uint64_t sent() const = 0;
};

}  // namespace gfx::sdl
