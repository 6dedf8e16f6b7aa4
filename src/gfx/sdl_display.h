// The real screen: a Display on SDL2 (X11 or Wayland). SDL's headers stay inside
// sdl_display.cpp; this header only names SDL's event type.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gfx/display.h"

union SDL_Event;

namespace gfx {

struct SdlDisplayOptions {
    std::optional<int> head;  // which head of the desktop; the primary one when not given
};

// Opens a head of the desktop (the primary one unless told) with a hidden window covering it;
// nullptr, with the reason in one line in whyNot, when there is no real display to open. Ends
// the program when the display does not answer or a signal asks it to end meanwhile; throws
// std::bad_alloc when memory runs out.
std::unique_ptr<Display> openSdlDisplay(std::string& whyNot, const SdlDisplayOptions& options = {});

namespace sdl {

// The input event that an SDL event stands for, if any: keys as virtual-key codes (system
// keys for F10, Alt and anything pressed with Alt), the left button, close requests.
[[nodiscard]] std::optional<InputEvent> translateEvent(const SDL_Event& event);

}  // namespace sdl
}  // namespace gfx
