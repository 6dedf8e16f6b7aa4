// libFuzzer target: an ICO file through the icon container's reader (its directory, the chosen
// image's DIB and mask), at the sizes the program asks for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "gfx/pixels/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const int wanted : {16, 32, 256}) {
        const std::optional<gfx::Surface> icon = gfx::decodeIcon(std::span(data, size), wanted);
        if (!icon) continue;
        if (icon->width() <= 0 || icon->height() <= 0) std::abort();
        gfx::Pixel sum = 0;
        for (int y = 0; y < icon->height(); ++y)
            for (const gfx::Pixel p : icon->row32(y)) sum ^= p;
        if (sum & 0xFF000000u) std::abort();
    }
    return 0;
}
