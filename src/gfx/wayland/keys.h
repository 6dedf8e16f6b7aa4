// A key of a Wayland keyboard as the platform's virtual-key code: by the keysym that its layout
// prints on it (xkbcommon's, at the key's first level, so Shift changes nothing), and by where
// it is (its evdev code) for the keypad, for the letters and digits of other alphabets and
// where no keymap has come yet. A pure function, so a table of keys tests it without a
// compositor.
#pragma once

#include <cstdint>

namespace gfx::wl {

// `sym`: the keysym at the key's first level (XKB_KEY_NoSymbol where there is no keymap);
// `code`: its evdev code (the compositor's key code less 8). VK_UNMAPPED for a key with no
// code of its own: still a key, which steps the screen like any other.
[[nodiscard]] unsigned virtualKey(std::uint32_t sym, std::uint32_t code);

}  // namespace gfx::wl
