/*
 * Turns a key, given as its keysym and its evdev code, into a virtual-key code. virtualKey asks in
 * a fixed order: the keypad by place, then the keysym as a letter, digit, function key or named
 * key, and last the place on a US keyboard. The helpers answer 0 for a key they do not know, which
 * passes it on to the next step.
 */
#include "gfx/wayland/keys.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "gfx/display/keys.h"

namespace gfx::wl {
namespace {

// The keypad by where its keys are: their keysyms change with Num Lock.
unsigned keypadKey(std::uint32_t code)
{
    // Evdev does not number the keypad's digits in one run (7, 8 and 9 come before 4, 5 and 6), so
    // each has its own case.
    switch (code) {
    case KEY_KP0: return VK_NUMPAD0;
    case KEY_KP1: return VK_NUMPAD1;
    case KEY_KP2: return VK_NUMPAD1 + 1;
    case KEY_KP3: return VK_NUMPAD1 + 2;
    case KEY_KP4: return VK_NUMPAD1 + 3;
    case KEY_KP5: return VK_NUMPAD1 + 4;
    case KEY_KP6: return VK_NUMPAD1 + 5;
    case KEY_KP7: return VK_NUMPAD1 + 6;
    case KEY_KP8: return VK_NUMPAD1 + 7;
    case KEY_KP9: return VK_NUMPAD1 + 8;
    case KEY_KPASTERISK: return VK_MULTIPLY;
    case KEY_KPPLUS: return VK_ADD;
    case KEY_KPMINUS: return VK_SUBTRACT;
    case KEY_KPDOT: return VK_DECIMAL;
    case KEY_KPSLASH: return VK_DIVIDE;
    case KEY_KPENTER: return VK_RETURN;
    default: return 0;
    }
}

// The keys named by their keysym that are neither letters, digits nor function keys.
unsigned namedKey(std::uint32_t sym)
{
    // Left and right Shift, Control and Alt become one code each, while the two Super keys stay
    // apart. ISO_Left_Tab is what Tab may give with Shift, and ISO_Level3_Shift is AltGr, taken as
    // Alt.
    switch (sym) {
    case XKB_KEY_Escape: return VK_ESCAPE;
    case XKB_KEY_Return: return VK_RETURN;
    case XKB_KEY_space: return VK_SPACE;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab: return VK_TAB;
    case XKB_KEY_BackSpace: return VK_BACK;
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R: return VK_SHIFT;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R: return VK_CONTROL;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
    case XKB_KEY_ISO_Level3_Shift: return VK_MENU;
    case XKB_KEY_Pause: return VK_PAUSE;
    case XKB_KEY_Caps_Lock: return VK_CAPITAL;
    case XKB_KEY_Prior: return VK_PRIOR;
    case XKB_KEY_Next: return VK_NEXT;
    case XKB_KEY_End: return VK_END;
    case XKB_KEY_Home: return VK_HOME;
    case XKB_KEY_Left: return VK_LEFT;
    case XKB_KEY_Up: return VK_UP;
    case XKB_KEY_Right: return VK_RIGHT;
    case XKB_KEY_Down: return VK_DOWN;
    case XKB_KEY_Print: return VK_SNAPSHOT;
    case XKB_KEY_Insert: return VK_INSERT;
    case XKB_KEY_Delete: return VK_DELETE;
    case XKB_KEY_Super_L: return VK_LWIN;
    case XKB_KEY_Super_R: return VK_RWIN;
    case XKB_KEY_Menu: return VK_APPS;
    case XKB_KEY_Num_Lock: return VK_NUMLOCK;
    case XKB_KEY_Scroll_Lock: return VK_SCROLL;
    case XKB_KEY_semicolon: return VK_OEM_1;
    case XKB_KEY_equal:
    case XKB_KEY_plus: return VK_OEM_PLUS;
    case XKB_KEY_comma: return VK_OEM_COMMA;
    case XKB_KEY_minus: return VK_OEM_MINUS;
    case XKB_KEY_period: return VK_OEM_PERIOD;
    case XKB_KEY_slash: return VK_OEM_2;
    case XKB_KEY_grave: return VK_OEM_3;
    case XKB_KEY_bracketleft: return VK_OEM_4;
    case XKB_KEY_backslash: return VK_OEM_5;
    case XKB_KEY_bracketright: return VK_OEM_6;
    case XKB_KEY_apostrophe: return VK_OEM_7;
    default: return 0;
    }
}

// The letters and digits by their place on a US keyboard, for layouts of other alphabets; and
// the keys the show is steered by, for a keyboard whose keymap has not come.
unsigned placedKey(std::uint32_t code)
{
    switch (code) {
    case KEY_ESC: return VK_ESCAPE;
    case KEY_ENTER: return VK_RETURN;
    case KEY_SPACE: return VK_SPACE;
    case KEY_TAB: return VK_TAB;
    case KEY_BACKSPACE: return VK_BACK;
    // F11 and F12 do not follow F10 in evdev's codes, so the range below cannot take them.
    case KEY_F11: return VK_F11;
    case KEY_F12: return VK_F12;
    default: break;
    }
    if (code >= KEY_F1 && code <= KEY_F10) return VK_F1 + (code - KEY_F1);
    // Evdev codes of the letter rows, in order, with the letter each has on a US keyboard.
    static constexpr struct {
        std::uint32_t first;
        const char* letters;
    } kRows[] = {{KEY_Q, "QWERTYUIOP"}, {KEY_A, "ASDFGHJKL"}, {KEY_Z, "ZXCVBNM"}};
    // The index in the row is the distance from its first code: KEY_D is KEY_A + 2, and the third
    // letter of "ASDFGHJKL" is D.
    for (const auto& row : kRows) {
        for (std::uint32_t i = 0; row.letters[i]; ++i)
            if (code == row.first + i) return static_cast<unsigned char>(row.letters[i]);
    }
    // Evdev puts 0 after 9, as on the keyboard, so it stands outside the range: KEY_3 gives '1' +
    // 2 = '3'.
    if (code >= KEY_1 && code <= KEY_9) return '1' + (code - KEY_1);
    if (code == KEY_0) return '0';
    return 0;
}

}  // namespace

unsigned virtualKey(std::uint32_t sym, std::uint32_t code)
{
    // First, because keypad keysyms such as KP_Home are in none of the steps below: the key would
    // end as VK_UNMAPPED.
    if (const unsigned keypad = keypadKey(code)) return keypad;
    // Both cases of a letter give its capital's code: c is 'A' + 2 = 'C'. The keysym goes before
    // the place, so the key that prints z on a German layout is Z, though a US keyboard has Y
    // there.
    if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) return 'A' + (sym - XKB_KEY_a);
    if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z) return 'A' + (sym - XKB_KEY_A);
    if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) return '0' + (sym - XKB_KEY_0);
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F12) return VK_F1 + (sym - XKB_KEY_F1);
    if (sym >= XKB_KEY_F13 && sym <= XKB_KEY_F24) return VK_F13 + (sym - XKB_KEY_F13);
    if (const unsigned named = namedKey(sym)) return named;
    // Reached when the keysym says nothing known: a Cyrillic letter on the Q key gives 'Q', and
    // the French key that prints an ampersand unshifted gives '1'. Without a keymap the keysym is
    // NoSymbol, and this step finds Escape, Enter or F11 all the same.
    if (const unsigned placed = placedKey(code)) return placed;
    return VK_UNMAPPED;
}

}  // namespace gfx::wl
