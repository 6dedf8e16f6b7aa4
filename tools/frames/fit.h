// The show's screen as velloran --fit shows it on a desktop of another size (--desktop).
#pragma once

#include "gfx/pixels/surface.h"

namespace frames {

// `picture` scaled to the largest size that fits `desktop` with its shape kept, centred on
// black, by the scaler that the SDL display uses, so the pixels are the ones a person sees.
[[nodiscard]] gfx::Surface fitToDesktop(const gfx::Surface& picture, gfx::Size desktop);

}  // namespace frames
