// The page's key map against the desktop's: the same key pressed gives the same virtual key and
// the same kind of message in the browser as through SDL.
#include <gtest/gtest.h>

#include <SDL.h>

#include "gfx/framework/types.h"
#include "gfx/sdl/keys.h"
#include "gfx/web/keys.h"

namespace {

// One key as each side reports it: the browser's key and code, SDL's keycode and scancode.
struct SameKey {
    // UTF-8 text of what the key types under the layout and Shift, or the key's name. The bytes D1
    // 84 decode to U+0444, the same number as the SDL keycode in that row.
    const char* key;
    // The place on the keyboard, which Shift, Num Lock and the layout leave alone: "1" and "End"
    // both come from "Numpad1". It is empty for the unidentified key.
    const char* code;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    // Reaches the desktop side as a modifier bit. The page side has no Shift argument and sees it
    // only through `key`, as "!" for Digit1.
    bool shift = false;
    // Reaches both sides, as KMOD_LALT for SDL and as an argument of keyEvent. It stays set for
    // the release too.
    bool alt = false;
};

// Builds the event SDL would deliver for the key, so that translateEvent can run without a window
// or a real keyboard.
SDL_Event sdlKey(const SameKey& k, bool down, bool repeat)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    // SDL_Event is a union whose members begin with the type, so this names the same storage as
    // the line above.
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = k.sym;
    e.key.keysym.scancode = k.scancode;
    // Only the left-hand modifier bits are used. The cast is needed because the | yields an int
    // and `mod` is 16 bits wide.
    e.key.keysym.mod = static_cast<Uint16>((k.shift ? KMOD_LSHIFT : 0) | (k.alt ? KMOD_LALT : 0));
    return e;
}

// A US layout, and a Cyrillic one where SDL's keycode is the letter's own.
const SameKey kKeys[] = {
    {"Escape", "Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
    {"a", "KeyA", SDLK_a, SDL_SCANCODE_A},
    {"Z", "KeyZ", SDLK_z, SDL_SCANCODE_Z, true},
    {"0", "Digit0", SDLK_0, SDL_SCANCODE_0},
    {"!", "Digit1", SDLK_1, SDL_SCANCODE_1, true},
    {"9", "Digit9", SDLK_9, SDL_SCANCODE_9},
    {"Enter", "Enter", SDLK_RETURN, SDL_SCANCODE_RETURN},
    {"Enter", "NumpadEnter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER},
    {" ", "Space", SDLK_SPACE, SDL_SCANCODE_SPACE},
    {"Tab", "Tab", SDLK_TAB, SDL_SCANCODE_TAB},
    {"Backspace", "Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE},
    {"Shift", "ShiftLeft", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true},
    {"Control", "ControlRight", SDLK_RCTRL, SDL_SCANCODE_RCTRL},
    {"Alt", "AltLeft", SDLK_LALT, SDL_SCANCODE_LALT, false, true},
    {"F1", "F1", SDLK_F1, SDL_SCANCODE_F1},
    {"F10", "F10", SDLK_F10, SDL_SCANCODE_F10},
    {"F12", "F12", SDLK_F12, SDL_SCANCODE_F12},
    {"F13", "F13", SDLK_F13, SDL_SCANCODE_F13},
    {"F24", "F24", SDLK_F24, SDL_SCANCODE_F24},
    {"x", "KeyX", SDLK_x, SDL_SCANCODE_X, false, true},
    {"ArrowLeft", "ArrowLeft", SDLK_LEFT, SDL_SCANCODE_LEFT},
    {"ArrowDown", "ArrowDown", SDLK_DOWN, SDL_SCANCODE_DOWN},
    {"PageUp", "PageUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP},
    {"Home", "Home", SDLK_HOME, SDL_SCANCODE_HOME},
    {"Insert", "Insert", SDLK_INSERT, SDL_SCANCODE_INSERT},
    {"Delete", "Delete", SDLK_DELETE, SDL_SCANCODE_DELETE},
    {"Pause", "Pause", SDLK_PAUSE, SDL_SCANCODE_PAUSE},
    {"CapsLock", "CapsLock", SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK},
    {"PrintScreen", "PrintScreen", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN},
    {"Meta", "MetaLeft", SDLK_LGUI, SDL_SCANCODE_LGUI},
    {"ContextMenu", "ContextMenu", SDLK_APPLICATION, SDL_SCANCODE_APPLICATION},
    {"1", "Numpad1", SDLK_KP_1, SDL_SCANCODE_KP_1},
    {"End", "Numpad1", SDLK_KP_1, SDL_SCANCODE_KP_1},  // Num Lock off
    {"0", "Numpad0", SDLK_KP_0, SDL_SCANCODE_KP_0},
    {"*", "NumpadMultiply", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY},
    {"-", "NumpadSubtract", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS},
    {"NumLock", "NumLock", SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR},
    {";", "Semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON},
    {":", "Semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, true},
    {"=", "Equal", SDLK_EQUALS, SDL_SCANCODE_EQUALS},
    {"+", "Equal", SDLK_EQUALS, SDL_SCANCODE_EQUALS, true},
    {",", "Comma", SDLK_COMMA, SDL_SCANCODE_COMMA},
    {"/", "Slash", SDLK_SLASH, SDL_SCANCODE_SLASH},
    {"`", "Backquote", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE},
    {"[", "BracketLeft", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET},
    {"\\", "Backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH},
    {"'", "Quote", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE},
    {"\xD1\x84", "KeyA", 0x444, SDL_SCANCODE_A},  // Cyrillic ef on the A key
    {"Unidentified", "", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN},
};

// There are no literal virtual keys here: what translateEvent answers is the expected value. A
// change to one key map therefore has to be matched in the other, or its row fails.
TEST(WebKeys, EachKeyIsWhatTheDesktopMakesOfIt)
{
    for (const SameKey& k : kKeys) {
        for (const bool down : {true, false}) {
            // Presses go in as auto-repeats and releases do not, so the repeat flag is compared
            // both set and clear.
            const bool repeat = down;
            const auto desktop = gfx::sdl::translateEvent(sdlKey(k, down, repeat));
            // The result is dereferenced below, so an empty one must end the test here. This also
            // demands that the unknown key yields an event and is not dropped.
            ASSERT_TRUE(desktop) << k.code;
            const gfx::InputEvent page = gfx::web::keyEvent(down, k.key, k.code, repeat, k.alt);
            EXPECT_EQ(page.vk, desktop->vk) << k.key << " " << k.code;
            // The kind is compared for press and release alike, with Alt held in the rows that set
            // it.
            EXPECT_EQ(page.kind, desktop->kind)
                << k.key << " " << k.code << (down ? " down" : " up");
            EXPECT_EQ(page.repeat, desktop->repeat) << k.code;
            EXPECT_EQ(page.alt, desktop->alt) << k.code;
        }
    }
}

}  // namespace
