// SDL's events as the platform's input: keys by virtual-key code (system keys for F10, Alt and
// anything pressed with Alt), the left button, close requests. A pure function, so a table of
// events tests it without a display.
#include "gfx/sdl/keys.h"

#include <SDL.h>

#include "gfx/display/key_input.h"

namespace gfx::sdl {
namespace {

// Goes by the character the layout gives the key first, then by the key's position on the board,
// so a French A is 'A' although it sits where a US board has Q. A key that neither finds still
// gets a code, VK_UNMAPPED.
unsigned virtualKey(const SDL_Keysym& key)
{
    const SDL_Keycode sym = key.sym;
    // SDL's letter keycodes are lower-case ASCII while virtual-key codes are the capitals: SDLK_c
    // is 2 past SDLK_a, which gives 'C'.
    if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + static_cast<unsigned>(sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + static_cast<unsigned>(sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return VK_F1 + static_cast<unsigned>(sym - SDLK_F1);
    // A range of its own, since SDL's keycodes for F13 onwards do not follow on from F12.
    if (sym >= SDLK_F13 && sym <= SDLK_F24) return VK_F13 + static_cast<unsigned>(sym - SDLK_F13);
    // SDL numbers the keypad 1 to 9 and then 0, so KP_0 cannot be part of this range and has its
    // case below.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
        return VK_NUMPAD1 + static_cast<unsigned>(sym - SDLK_KP_1);
    switch (sym) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_RETURN2: return VK_RETURN;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS:
    case SDLK_PLUS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: break;
    }
    // Letters and digits of other layouts by their position; anything else still is a key.
    const SDL_Scancode sc = key.scancode;
    // On a Russian layout the key in A's place gives a Cyrillic letter, which no case above takes;
    // its scancode still makes it 'A'.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return 'A' + static_cast<unsigned>(sc - SDL_SCANCODE_A);
    // The unshifted digit row of a French board gives '&' for its first key, which comes out as
    // '1' here. Scancodes run from 1 to 9 and then 0, hence the separate test for 0.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return '1' + static_cast<unsigned>(sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return '0';
    return VK_UNMAPPED;
}

std::optional<InputEvent> keyEvent(const SDL_KeyboardEvent& key)
{
    // Alt is read from the modifiers stored in the event, not from the keyboard's present state,
    // so a late read of the queue does not change the result.
    return keyInput(virtualKey(key.keysym), key.type == SDL_KEYDOWN, key.repeat != 0,
                    (key.keysym.mod & KMOD_ALT) != 0);
}

std::optional<InputEvent> buttonEvent(const SDL_MouseButtonEvent& button)
{
    // SDL also makes mouse events out of touches, marked with SDL_TOUCH_MOUSEID; without this test
    // a finger would click as the left button.
    if (button.button != SDL_BUTTON_LEFT || button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
    InputEvent out;
    // translateEvent passes only presses and releases, so whatever is not a press is a release.
    out.kind = button.type == SDL_MOUSEBUTTONDOWN ? InputKind::LButtonDown : InputKind::LButtonUp;
    out.x = button.x;
    out.y = button.y;
    return out;
}

}  // namespace

// The type decides which member of the SDL_Event union may be read, so each case touches only its
// own. An event with no meaning as input gives nullopt.
std::optional<InputEvent> translateEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return keyEvent(event.key);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return buttonEvent(event.button);
    case SDL_QUIT:  // SIGTERM and SIGINT too
        return InputEvent{.kind = InputKind::Close};
    case SDL_WINDOWEVENT:
        // By default SDL also queues SDL_QUIT when its last window is closed, so one click on the
        // close button can arrive as two Close inputs.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            return InputEvent{.kind = InputKind::Close};
        return std::nullopt;
    default: return std::nullopt;
    }
}

std::optional<InputEvent> presenceEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;  // a finger's, below
        return InputEvent{.kind = InputKind::PointerMove, .x = event.motion.x, .y = event.motion.y};
    case SDL_MOUSEBUTTONDOWN:
        // Leaves out just the press that translateEvent reports as LButtonDown. A left press made
        // from a finger passes and counts as a Touch.
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
            return std::nullopt;
        return InputEvent{.kind = InputKind::Touch};
    case SDL_FINGERDOWN:
    case SDL_MOUSEWHEEL: return InputEvent{.kind = InputKind::Touch};
    default: return std::nullopt;
    }
}

}  // namespace gfx::sdl
