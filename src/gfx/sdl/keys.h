// SDL's events as the platform's input. SDL's headers stay in the .cpp; this one only names
// SDL's event type.
#pragma once

#include <optional>

#include "gfx/display/display.h"

union SDL_Event;

namespace gfx::sdl {

// The input event that an SDL event stands for, if any: keys as virtual-key codes (system
// keys for F10, Alt and anything pressed with Alt), the left button, close requests.
[[nodiscard]] std::optional<InputEvent> translateEvent(const SDL_Event& event);

// F11 or Alt+Enter, pressed (not repeated): what switches a window to full screen and back on
// today's desktops.
[[nodiscard]] bool switchesFullScreen(const InputEvent& input);

}  // namespace gfx::sdl
