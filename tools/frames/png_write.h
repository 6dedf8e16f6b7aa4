// Writes an Xrgb32 surface as an 8-bit RGB PNG.
#pragma once

#include <cstdio>
#include <string>

#include "gfx/pixels/surface.h"

namespace frames {

// Writes to an open file; on failure returns false and says why in `why`.
bool writePng(const gfx::Surface& image, std::FILE* out, std::string& why);

}  // namespace frames
