// A key going down or up as every display hands it to the platform: Alt (alone or held), F10
// and keys pressed with Alt are system keys, as on the desktop.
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

}  // namespace gfx
