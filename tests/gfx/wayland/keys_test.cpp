// A Wayland keyboard's keys as virtual-key codes: by the keysym the layout prints on the key, by
// where the key is for the keypad and for other alphabets, and without a keymap at all.
#include <gtest/gtest.h>

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "gfx/display/keys.h"
#include "gfx/wayland/keys.h"

namespace {

// Runs a table of keysym and evdev code pairs through gfx::wl::virtualKey and compares each answer
// with the expected virtual key. The telling rows are those where the two inputs disagree: a Latin
// letter follows the keysym, so z on the key at Y gives 'Z', while keypad digits, Cyrillic letters
// and XKB_KEY_NoSymbol fall back on the code. A key that neither input settles must still come out
// as VK_UNMAPPED.
TEST(WaylandKeys, KeysymsAndPlacesBecomeVirtualKeyCodes)
{
    // The fallback by place has a limit: e acute on KEY_2 gives '2', but o umlaut on KEY_SEMICOLON
    // gives VK_UNMAPPED and not VK_OEM_1.
    const struct {
        const char* what;
        std::uint32_t sym;
        // The kernel's evdev code, without the offset of 8 that XKB keycodes add to it.
        std::uint32_t code;
        // Numpad codes are consecutive, so VK_NUMPAD1 + 6 in the table is keypad 7.
        unsigned vk;
    } cases[] = {
        {"Escape", XKB_KEY_Escape, KEY_ESC, VK_ESCAPE},
        {"a is A", XKB_KEY_a, KEY_A, 'A'},
        {"z is Z", XKB_KEY_z, KEY_Z, 'Z'},
        {"an upper-case keysym too", XKB_KEY_Q, KEY_Q, 'Q'},
        {"German layout: the key at Y prints z", XKB_KEY_z, KEY_Y, 'Z'},
        {"0", XKB_KEY_0, KEY_0, '0'},
        {"9", XKB_KEY_9, KEY_9, '9'},
        {"F1", XKB_KEY_F1, KEY_F1, VK_F1},
        {"F11", XKB_KEY_F11, KEY_F11, VK_F11},
        {"F13", XKB_KEY_F13, KEY_F13, VK_F13},
        {"Return", XKB_KEY_Return, KEY_ENTER, VK_RETURN},
        {"keypad Enter", XKB_KEY_KP_Enter, KEY_KPENTER, VK_RETURN},
        {"Space", XKB_KEY_space, KEY_SPACE, VK_SPACE},
        {"Tab", XKB_KEY_Tab, KEY_TAB, VK_TAB},
        {"left", XKB_KEY_Left, KEY_LEFT, VK_LEFT},
        {"down", XKB_KEY_Down, KEY_DOWN, VK_DOWN},
        {"Page Up", XKB_KEY_Prior, KEY_PAGEUP, VK_PRIOR},
        {"keypad 7 with Num Lock", XKB_KEY_KP_7, KEY_KP7, VK_NUMPAD1 + 6},
        {"keypad 7 without it (Home)", XKB_KEY_KP_Home, KEY_KP7, VK_NUMPAD1 + 6},
        {"keypad 0 without Num Lock (Insert)", XKB_KEY_KP_Insert, KEY_KP0, VK_NUMPAD0},
        {"keypad *", XKB_KEY_KP_Multiply, KEY_KPASTERISK, VK_MULTIPLY},
        {"Shift alone", XKB_KEY_Shift_R, KEY_RIGHTSHIFT, VK_SHIFT},
        {"Ctrl alone", XKB_KEY_Control_L, KEY_LEFTCTRL, VK_CONTROL},
        {"Alt", XKB_KEY_Alt_L, KEY_LEFTALT, VK_MENU},
        {"AltGr", XKB_KEY_ISO_Level3_Shift, KEY_RIGHTALT, VK_MENU},
        {"Super", XKB_KEY_Super_L, KEY_LEFTMETA, VK_LWIN},
        {"semicolon", XKB_KEY_semicolon, KEY_SEMICOLON, VK_OEM_1},
        {"minus", XKB_KEY_minus, KEY_MINUS, VK_OEM_MINUS},
        {"Cyrillic letter by its place", XKB_KEY_Cyrillic_shorti, KEY_Q, 'Q'},
        {"French digit row by its place (e acute)", XKB_KEY_eacute, KEY_2, '2'},
        {"no keymap yet: Escape by its place", XKB_KEY_NoSymbol, KEY_ESC, VK_ESCAPE},
        {"no keymap yet: a letter by its place", XKB_KEY_NoSymbol, KEY_M, 'M'},
        {"no keymap yet: F11 by its place", XKB_KEY_NoSymbol, KEY_F11, VK_F11},
        {"a German umlaut has no code: still a key", XKB_KEY_odiaeresis, KEY_SEMICOLON,
         VK_UNMAPPED},
        {"an unknown key still a key", XKB_KEY_XF86AudioNext, KEY_NEXTSONG, VK_UNMAPPED},
    };
    // EXPECT lets the remaining rows run after a mismatch, and `what` names the row that failed.
    for (const auto& c : cases) EXPECT_EQ(gfx::wl::virtualKey(c.sym, c.code), c.vk) << c.what;
}

}  // namespace
