/*
 * Works out an ordinary window's whole-number scale from the desktop's settings, and from that
 * scale the rectangle its inside takes on the work area.
 */
#include "gfx/sdl/window_place.h"

#include <charconv>
#include <string_view>

#include "gfx/pixels/scaler.h"

namespace gfx::sdl {

int desktopScale(const char* gdkScale, int xftDpi)
{
    if (gdkScale && *gdkScale) {
        const std::string_view text(gdkScale);
        int scale = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
        // The whole text must be a number: "2" counts, while "1.5", "2x" and "0" fall through to
        // the dpi.
        if (error == std::errc{} && end == text.data() + text.size() && scale >= 1) return scale;
    }
    constexpr int kPlainDpi = 96;
    // Integer division rounds down: 191 gives 1, 192 gives 2 and 240 still 2.
    return xftDpi >= 2 * kPlainDpi ? xftDpi / kPlainDpi : 1;
}

Rect windowPlace(const Rect& workArea, Size screen, int scale)
{
    // Room for the window manager's frame and title bar.
    constexpr int kFrameWidth = 16;
    constexpr int kFrameHeight = 48;
    const Size room{workArea.width() - kFrameWidth, workArea.height() - kFrameHeight};
    Size inside = screen;
    // On a 1920x1080 work area the room is 1904x1032. An 800x600 screen at scale 2 needs
    // 1600x1200, too high, so factor 1 is taken, placed at (560, 240).
    for (int k = scale; k >= 1; --k) {
        inside = {screen.width * k, screen.height * k};
        if (inside.width <= room.width && inside.height <= room.height) break;
    }
    if (inside.width > room.width || inside.height > room.height) {
        const Rect fit = fitRect(screen, room);
        inside = fit.empty() ? screen : Size{fit.width(), fit.height()};
    }
    const int left = workArea.left + (workArea.width() - inside.width) / 2;
    const int top = workArea.top + (workArea.height() - inside.height) / 2;
    return {left, top, left + inside.width, top + inside.height};
}

}  // namespace gfx::sdl
