#include "gfx/framework/crt.h"

#include <ctime>

#include "gfx/display/display.h"

namespace crt {
namespace {
// The generator's state, 1 until the program seeds it, as in C.
std::uint32_t g_state = 1;
}  // namespace

int rand()
{
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & kRandMax);
}

void srand(unsigned int seed) { g_state = seed; }

time_t time(time_t* out)
{
    gfx::Display* d = gfx::currentDisplay();
    const time_t now = d ? d->clock().wallTime() : static_cast<time_t>(std::time(nullptr));
    if (out) *out = now;
    return now;
}

}  // namespace crt
