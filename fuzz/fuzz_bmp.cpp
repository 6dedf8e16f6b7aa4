// libFuzzer target: a BMP file through the checks and the decoder that the embedded pictures
// go through. What decodes must be a picture of the size its header gives, every pixel read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "gfx/pixels/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<gfx::Surface> image = gfx::decodeBmp(std::span(data, size));
    if (!image) return 0;
    if (image->width() <= 0 || image->height() <= 0) std::abort();
    // Every pixel is there to read (AddressSanitizer would catch a short store).
    gfx::Pixel sum = 0;
    for (int y = 0; y < image->height(); ++y)
        for (const gfx::Pixel p : image->row32(y)) sum ^= p;
    if (sum & 0xFF000000u) std::abort();  // Xrgb32: the top byte is never set
    return 0;
}
