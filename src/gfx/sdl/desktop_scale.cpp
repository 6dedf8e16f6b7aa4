/*
 * Picks a whole-number scale: a valid GDK_SCALE wins, otherwise the DPI decides.
 */
#include "gfx/sdl/desktop_scale.h"

#include <charconv>
#include <string_view>

namespace gfx::sdl {

int desktopScale(const char* gdkScale, int xftDpi)
{
    if (gdkScale && *gdkScale) {
        const std::string_view text(gdkScale);
        int scale = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
        // Trailing text is refused: "1.5" stops at the point and falls through.
        if (error == std::errc{} && end == text.data() + text.size() && scale >= 1) return scale;
    }
    constexpr int kPlainDpi = 96;
    // 191 gives 1, 192 gives 2.
    return xftDpi >= 2 * kPlainDpi ? xftDpi / kPlainDpi : 1;
}

}  // namespace gfx::sdl
