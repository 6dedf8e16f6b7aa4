// The page's keys as the platform's input: a browser key event, given by its `key` (what the
// layout makes of it) and its `code` (where it sits on the keyboard), becomes the same
// virtual-key code that the SDL display gives for that key.
#pragma once

#include <string_view>

#include "gfx/display/display.h"

namespace gfx::web {

[[nodiscard]] unsigned virtualKey(std::string_view key, std::string_view code);

// A key going down or up, with auto-repeat and Alt as the browser reports them. Alt, F10 and
// keys pressed with Alt are system keys, as on the desktop.
[[nodiscard]] InputEvent keyEvent(bool down, std::string_view key, std::string_view code,
                                  bool repeat, bool alt);

}  // namespace gfx::web
