// A key going down or up as every display hands it to the platform: Alt (alone or held), F10
// and keys pressed with Alt are system keys, as on the desktop; and the keys that switch a
// window to full screen.
#pragma once

#include "gfx/display/display.h"
#include "gfx/display/keys.h"

namespace gfx {

[[nodiscard]] constexpr InputEvent keyInput(unsigned vk, bool down, bool repeat, bool altHeld)
{
    InputEvent out;
    out.vk = vk;
    out.alt = altHeld || vk == VK_MENU;
    const bool system = out.alt || vk == VK_F10;
    if (down) {
        out.kind = system ? InputKind::SysKeyDown : InputKind::KeyDown;
        out.repeat = repeat;
    } else {
        out.kind = system ? InputKind::SysKeyUp : InputKind::KeyUp;
    }
    return out;
}

// F11 or Alt+Enter, pressed (not repeated): what switches a window to full screen and back on
// today's desktops.
[[nodiscard]] constexpr bool switchesFullScreen(const InputEvent& input)
{
    if (input.repeat) return false;
    return (input.kind == InputKind::KeyDown && input.vk == VK_F11) ||
           (input.kind == InputKind::SysKeyDown && input.vk == VK_RETURN && input.alt);
}

}  // namespace gfx
