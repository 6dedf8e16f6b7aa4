/*
 * Tries whole factors from the scale downwards, falls back to a fractional fit, and centres the
 * result.
 */
#include "gfx/display/window_place.h"

#include "gfx/pixels/scaler.h"

namespace gfx {

Rect windowPlace(const Rect& workArea, Size screen, int scale)
{
    // Room for the window manager's frame and title bar.
    constexpr int kFrameWidth = 16;
    constexpr int kFrameHeight = 48;
    const Size room{workArea.width() - kFrameWidth, workArea.height() - kFrameHeight};
    Size inside = screen;
    for (int k = scale; k >= 1; --k) {
        inside = {screen.width * k, screen.height * k};
        if (inside.width <= room.width && inside.height <= room.height) break;
    }
    // On a 1920x1080 area at scale 2 the room is 1904x1032: 1600x1200 is too tall, 800x600 fits
    // and opens at (560, 240).
    if (inside.width > room.width || inside.height > room.height) {
        const Rect fit = fitRect(screen, room);
        // An empty fit keeps the screen's own size, overhanging the work area.
        inside = fit.empty() ? screen : Size{fit.width(), fit.height()};
    }
    const int left = workArea.left + (workArea.width() - inside.width) / 2;
    const int top = workArea.top + (workArea.height() - inside.height) / 2;
    return {left, top, left + inside.width, top + inside.height};
}

}  // namespace gfx
