// The real screen: a Display on SDL2 (X11 or Wayland). SDL's headers stay inside
// sdl_display.cpp; this header only names SDL's event type.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gfx/display.h"

union SDL_Event;

namespace gfx {

// Opens the desktop's display 0 with a hidden window covering it; nullptr, with the reason in
// whyNot, when there is no real display to open.
std::unique_ptr<Display> openSdlDisplay(std::string& whyNot);

namespace sdl {

// The input event that an SDL event stands for, if any: keys as virtual-key codes (system
// keys for F10, Alt and anything pressed with Alt), the left button, close requests.
[[nodiscard]] std::optional<InputEvent> translateEvent(const SDL_Event& event);

}  // namespace sdl
}  // namespace gfx
