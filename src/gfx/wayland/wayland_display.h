// The real screen on a Wayland compositor, in its own protocol: a Display on libwayland-client.
// Wayland's, xkbcommon's and libdecor's headers stay inside the display's .cpp files.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "gfx/display/display.h"
#include "gfx/display/display_options.h"

namespace gfx {

// Opens an output of the compositor that WAYLAND_DISPLAY names (the first one unless told) with
// the show's window, not yet shown; nullptr, with the reason in one line in whyNot, when there
// is no compositor or one the show cannot use. Ends the program when the compositor does not
// answer or a signal asks it to end meanwhile, and later when the connection breaks; throws
// std::bad_alloc when memory runs out.
std::unique_ptr<Display> openWaylandDisplay(std::string& whyNot,
                                            const DisplayOptions& options = {});

// The outputs of the compositor that WAYLAND_DISPLAY names, which the display can open on
// (--saver covers each); 1 where there is no compositor to ask, whose display then says why it
// cannot open.
[[nodiscard]] std::size_t waylandOutputs();

}  // namespace gfx
