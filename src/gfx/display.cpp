/*
 * Keeps one process-wide display pointer, null until installed and never deleted here.
 */
#include "gfx/display.h"

namespace gfx {
namespace {
Display* g_display = nullptr;
}  // namespace

void installDisplay(Display* display) { g_display = display; }

Display* currentDisplay() { return g_display; }

}  // namespace gfx
