#include "gfx/display/display.h"

namespace gfx {
namespace {
Display* g_display = nullptr;
std::uint64_t g_generation = 0;
}  // namespace

void installDisplay(Display* display)
{
    g_display = display;
    ++g_generation;
}

Display* currentDisplay() { return g_display; }

std::uint64_t displayGeneration() { return g_generation; }

}  // namespace gfx
