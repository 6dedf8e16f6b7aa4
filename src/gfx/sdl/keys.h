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

// What only a display that watches for a person takes (velloran --saver): the pointer moved (its
// position in the window), and a finger down, a mouse button other than the left or the wheel
// turned, as a touch. The left button and the keys are translateEvent's.
[[nodiscard]] std::optional<InputEvent> presenceEvent(const SDL_Event& event);

}  // namespace gfx::sdl
