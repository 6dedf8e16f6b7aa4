#include "gfx/display/display.h"

#include "gfx/framework/objects.h"

namespace gfx {
namespace {
Display* g_display = nullptr;
}  // namespace

void installDisplay(Display* display)
{
    g_display = display;
    ++gdi().targetEpoch;  // window contexts draw on the new display's screen
}

Display* currentDisplay() { return g_display; }

}  // namespace gfx
