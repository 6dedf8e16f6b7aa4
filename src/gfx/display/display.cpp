/*
 * Keeps the current display without owning it; every install, even of the same one, moves the
 * generation on.
 */
#include "gfx/display/display.h"

namespace gfx {
namespace {
Display* g_display = nullptr;
}  // namespace

void installDisplay(Display* display)
{
    g_display = display;
    ++detail::g_displayGeneration;
}

Display* currentDisplay() { return g_display; }

}  // namespace gfx
