/*
 * Gives the display clock's wall time, or the system's when no display is current.
 */
#include "gfx/framework/crt.h"

#include <ctime>

#include "gfx/display/display.h"

namespace crt {

time_t time(time_t* out)
{
    gfx::Display* d = gfx::currentDisplay();
    const time_t now = d ? d->clock().wallTime() : static_cast<time_t>(std::time(nullptr));
    if (out) *out = now;
    return now;
}

}  // namespace crt
