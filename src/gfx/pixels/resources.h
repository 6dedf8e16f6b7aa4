// Resources embedded in the binary by numeric id: the pictures and the icon. The build turns
// res/manifest.txt into a table (embeddedResources); decoding goes through stb_image's BMP reader.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "gfx/pixels/surface.h"

namespace gfx {

enum class ResourceType : std::uint8_t { Bitmap, Icon };

struct ResourceEntry {
    int id;
    ResourceType type;
    const unsigned char* data;
    std::size_t size;
};

// Defined by the generated resource table that the program is linked with.
std::span<const ResourceEntry> embeddedResources();

[[nodiscard]] const ResourceEntry* findResource(int id, ResourceType type);

// A BMP file (with its file header) as an Xrgb32 surface; nullopt when it is not one.
[[nodiscard]] std::optional<Surface> decodeBmp(std::span<const unsigned char> file);
// The image of an ICO file whose width is `size` (or the nearest), as Xrgb32; the icon's
// transparent pixels come out black.
[[nodiscard]] std::optional<Surface> decodeIcon(std::span<const unsigned char> file, int size);

}  // namespace gfx
