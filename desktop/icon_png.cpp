// Build-time tool: writes one image of the program's embedded icon (resource 102) as a PNG,
// so the desktop shows the same icon as the window class.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gfx/pixels/resources.h"
#include "png_write.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: velloran-icon-png SIZE OUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    const gfx::ResourceEntry* icon = gfx::findResource(102, gfx::ResourceType::Icon);
    if (!icon) {
        std::fprintf(stderr, "velloran-icon-png: icon 102 is not embedded\n");
        return 1;
    }
    const auto image = gfx::decodeIcon({icon->data, icon->size}, size);
    if (!image || image->width() != size || image->height() != size) {
        std::fprintf(stderr, "velloran-icon-png: icon 102 has no %dx%d image\n", size, size);
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    std::string why;
    const bool ok = frames::writePng(*image, out, why);
    if (std::fclose(out) != 0 || !ok) {
        std::fprintf(stderr, "velloran-icon-png: %s: %s\n", argv[2], why.c_str());
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
