// Translation of SDL's events into the platform's input: a pure function, no display needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include "gfx/display/key_input.h"
#include "gfx/framework/types.h"
#include "gfx/sdl/keys.h"

namespace {

using gfx::InputKind;

// Makes a key event in which the pressed or released state follows from the type, so a case gives
// only what it varies. The scancode stays unknown unless a case is about the key's position; a sym
// without a code of its own then has nothing else to be found by.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0,
              SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN)
{
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union in which each kind of event begins with the type, so this names the
    // same storage as the line before.
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    return e;
}

// One event and the four fields its translation must give. `alt` is kept apart from `kind` because
// neither follows from the other alone: F10 comes as SysKeyDown with no Alt held.
struct KeyCase {
    const char* what;
    SDL_Event event;
    InputKind kind;
    unsigned vk;
    bool repeat;
    bool alt;
};

// Codes are those of Windows' virtual keys. A letter gives its capital with or without Shift, and
// a left or right modifier gives the one code for both sides. Alt held, or F10 by itself, turns
// KeyDown into SysKeyDown; Ctrl does not.
TEST(SdlTranslate, KeysBecomeVirtualKeyCodes)
{
    // Three rows are easy to misread. Right Alt is sent with no modifier set, so the key itself
    // must count as Alt. The sym 0xE9 has no code, so the scancode of the 2 key decides and gives
    // '2'. A key with neither still arrives, as 0xFF, so that pressing it is not lost.
    const KeyCase cases[] = {
        {"Escape", key(SDL_KEYDOWN, SDLK_ESCAPE), InputKind::KeyDown, 27, false, false},
        {"a is A", key(SDL_KEYDOWN, SDLK_a), InputKind::KeyDown, 'A', false, false},
        {"z is Z", key(SDL_KEYDOWN, SDLK_z), InputKind::KeyDown, 'Z', false, false},
        {"shifted q is Q", key(SDL_KEYDOWN, SDLK_q, KMOD_LSHIFT), InputKind::KeyDown, 'Q', false,
         false},
        {"0", key(SDL_KEYDOWN, SDLK_0), InputKind::KeyDown, '0', false, false},
        {"9", key(SDL_KEYDOWN, SDLK_9), InputKind::KeyDown, '9', false, false},
        {"F1", key(SDL_KEYDOWN, SDLK_F1), InputKind::KeyDown, 0x70, false, false},
        {"F12", key(SDL_KEYDOWN, SDLK_F12), InputKind::KeyDown, 0x7B, false, false},
        {"left", key(SDL_KEYDOWN, SDLK_LEFT), InputKind::KeyDown, 0x25, false, false},
        {"up", key(SDL_KEYDOWN, SDLK_UP), InputKind::KeyDown, 0x26, false, false},
        {"right", key(SDL_KEYDOWN, SDLK_RIGHT), InputKind::KeyDown, 0x27, false, false},
        {"down", key(SDL_KEYDOWN, SDLK_DOWN), InputKind::KeyDown, 0x28, false, false},
        {"Return", key(SDL_KEYDOWN, SDLK_RETURN), InputKind::KeyDown, 13, false, false},
        {"keypad Enter", key(SDL_KEYDOWN, SDLK_KP_ENTER), InputKind::KeyDown, 13, false, false},
        {"Space", key(SDL_KEYDOWN, SDLK_SPACE), InputKind::KeyDown, 32, false, false},
        {"keypad 0", key(SDL_KEYDOWN, SDLK_KP_0), InputKind::KeyDown, 0x60, false, false},
        {"keypad 9", key(SDL_KEYDOWN, SDLK_KP_9), InputKind::KeyDown, 0x69, false, false},
        {"Shift alone", key(SDL_KEYDOWN, SDLK_RSHIFT, KMOD_RSHIFT), InputKind::KeyDown, 0x10, false,
         false},
        {"Ctrl alone", key(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL), InputKind::KeyDown, 0x11, false,
         false},
        {"Ctrl+C", key(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL), InputKind::KeyDown, 'C', false, false},
        {"auto-repeat", key(SDL_KEYDOWN, SDLK_x, KMOD_NONE, 1), InputKind::KeyDown, 'X', true,
         false},
        {"F10", key(SDL_KEYDOWN, SDLK_F10), InputKind::SysKeyDown, 0x79, false, false},
        {"Alt alone", key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT), InputKind::SysKeyDown, 0x12, false,
         true},
        {"right Alt alone", key(SDL_KEYDOWN, SDLK_RALT), InputKind::SysKeyDown, 0x12, false, true},
        {"Alt+F4", key(SDL_KEYDOWN, SDLK_F4, KMOD_LALT), InputKind::SysKeyDown, 0x73, false, true},
        {"Alt+A", key(SDL_KEYDOWN, SDLK_a, KMOD_RALT), InputKind::SysKeyDown, 'A', false, true},
        {"Alt+Escape repeating", key(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_LALT, 1), InputKind::SysKeyDown,
         27, true, true},
        {"release", key(SDL_KEYUP, SDLK_b), InputKind::KeyUp, 'B', false, false},
        {"release with Alt", key(SDL_KEYUP, SDLK_b, KMOD_LALT), InputKind::SysKeyUp, 'B', false,
         true},
        {"other layout's digit row by position",
         key(SDL_KEYDOWN, 0xE9 /* e acute */, KMOD_NONE, 0, SDL_SCANCODE_2), InputKind::KeyDown,
         '2', false, false},
        {"unknown key still a key", key(SDL_KEYDOWN, SDLK_AUDIONEXT), InputKind::KeyDown, 0xFF,
         false, false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto in = gfx::sdl::translateEvent(c.event);
        // An assertion here and not an expectation, because the lines below read through the
        // optional. A failure ends the whole test, so later rows are not tried.
        ASSERT_TRUE(in.has_value());
        EXPECT_EQ(in->kind, c.kind);
        EXPECT_EQ(in->vk, c.vk);
        EXPECT_EQ(in->repeat, c.repeat);
        EXPECT_EQ(in->alt, c.alt);
    }
}

// Two different SDL events mean the same Close: the quit of the whole program and the close button
// of one window. The left button must bring its position along.
TEST(SdlTranslate, CloseRequestsAndTheLeftButton)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    auto in = gfx::sdl::translateEvent(quit);
    ASSERT_TRUE(in.has_value());
    EXPECT_EQ(in->kind, InputKind::Close);

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    // The type says only that something happened to a window; this second field says what. The
    // next test sends the same type with another value and expects nothing.
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    in = gfx::sdl::translateEvent(close);
    ASSERT_TRUE(in.has_value());
    EXPECT_EQ(in->kind, InputKind::Close);

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 123;
    click.button.y = 45;
    in = gfx::sdl::translateEvent(click);
    ASSERT_TRUE(in.has_value());
    EXPECT_EQ(in->kind, InputKind::LButtonDown);
    EXPECT_EQ(in->x, 123);
    EXPECT_EQ(in->y, 45);

    // The button and the position stay from the press, so the type alone must turn LButtonDown
    // into LButtonUp. Both names are the same storage in the union.
    click.type = click.button.type = SDL_MOUSEBUTTONUP;
    in = gfx::sdl::translateEvent(click);
    ASSERT_TRUE(in.has_value());
    EXPECT_EQ(in->kind, InputKind::LButtonUp);
}

// The right button and the exposed window share their types with events that the test before
// expects to be taken, so a translation that looked at the type alone would fail here.
TEST(SdlTranslate, WhatTheProgramDoesNotHearIsDropped)
{
    SDL_Event right{};
    right.type = right.button.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    for (const SDL_Event& e : {right, motion, exposed, text})
        EXPECT_FALSE(gfx::sdl::translateEvent(e).has_value()) << e.type;
}

// Watching for a person: the pointer's moves with where it is, and every other hand on the
// mouse or the screen as a touch; the left button and the keys stay translateEvent's.
TEST(SdlTranslate, PresenceIsThePointerAndEveryOtherHand)
{
    // Sets the type only; a case that depends on a button, a position or a device fills that in
    // afterwards.
    const auto event = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    };
    SDL_Event motion = event(SDL_MOUSEMOTION);
    motion.motion.x = 40;
    motion.motion.y = 30;
    const std::optional<gfx::InputEvent> moved = gfx::sdl::presenceEvent(motion);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->kind, InputKind::PointerMove);
    EXPECT_EQ(moved->x, 40);
    EXPECT_EQ(moved->y, 30);

    // SDL also makes mouse events out of touches and marks them with this id. The finger itself
    // already arrives as SDL_FINGERDOWN, so taking its pointer too would report one touch twice.
    SDL_Event fingersMouse = motion;
    fingersMouse.motion.which = SDL_TOUCH_MOUSEID;
    SDL_Event left = event(SDL_MOUSEBUTTONDOWN);
    left.button.button = SDL_BUTTON_LEFT;
    // A copy of the left press with only the button changed, so the two rows differ in nothing
    // else: left gives no presence event, right gives a touch.
    SDL_Event right = left;
    right.button.button = SDL_BUTTON_RIGHT;
    // With `touch` false, presenceEvent must return nothing at all, not an event of another kind.
    // Releases are among these: a button coming up is no new sign of a person.
    const struct {
        const char* what;
        SDL_Event event;
        bool touch;
    } cases[] = {{"right button", right, true},
                 {"finger", event(SDL_FINGERDOWN), true},
                 {"wheel", event(SDL_MOUSEWHEEL), true},
                 {"left button", left, false},
                 {"a finger's pointer", fingersMouse, false},
                 {"key", key(SDL_KEYDOWN, SDLK_a), false},
                 {"button up", event(SDL_MOUSEBUTTONUP), false}};
    for (const auto& c : cases) {
        const std::optional<gfx::InputEvent> in = gfx::sdl::presenceEvent(c.event);
        EXPECT_EQ(in.has_value(), c.touch) << c.what;
        // Being empty is the right answer for some rows, so the kind is read only when there is an
        // event.
        if (in) {
            EXPECT_EQ(in->kind, InputKind::Touch) << c.what;
        }
    }
}

// F11 and Alt+Enter as SDL delivers them: only a fresh press switches; F11 with Alt, Enter
// without it, a repeat or a release do not.
TEST(SdlTranslate, F11AndAltEnterSwitchFullScreen)
{
    // The rows stand against each other in one detail: F11 pressed and held, Enter with Alt and
    // with Ctrl, and F11 beside its neighbours F10 and F12. Keypad Enter works like Return because
    // both are translated to 13.
    const struct {
        const char* what;
        SDL_Event event;
        bool switches;
    } cases[] = {
        {"F11", key(SDL_KEYDOWN, SDLK_F11), true},
        {"Alt+Enter", key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), true},
        {"Alt+keypad Enter", key(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT), true},
        {"F11 held", key(SDL_KEYDOWN, SDLK_F11, KMOD_NONE, 1), false},
        {"Alt+Enter held", key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, 1), false},
        {"F11 released", key(SDL_KEYUP, SDLK_F11), false},
        {"Enter", key(SDL_KEYDOWN, SDLK_RETURN), false},
        {"Ctrl+Enter", key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LCTRL), false},
        {"F12", key(SDL_KEYDOWN, SDLK_F12), false},
        {"F10", key(SDL_KEYDOWN, SDLK_F10), false},
    };
    // Each event goes through translateEvent first and the decision is made on its result, so the
    // repeat flag, Alt and the press or release must all survive the translation. Rows that do not
    // switch must still give an input, as they are ordinary keys.
    for (const auto& c : cases) {
        const std::optional<gfx::InputEvent> in = gfx::sdl::translateEvent(c.event);
        ASSERT_TRUE(in.has_value()) << c.what;
        EXPECT_EQ(gfx::switchesFullScreen(*in), c.switches) << c.what;
    }
}

}  // namespace
