// A seat's keyboard through xkbcommon: its keymap, which the compositor may send at any moment
// (a new virtual keyboard, a layout change; one that cannot be read keeps the last), its
// modifiers, and its keys as virtual-key codes (keys.h) for the show's surface while it has the
// keyboard's focus. Before any keymap a key is still known by where it is.
#pragma once

#include <cstdint>
#include <vector>

struct wl_array;
struct wl_keyboard;
struct wl_surface;
struct xkb_keymap;
struct xkb_state;

namespace gfx::wl {

class InputSink;

class Keyboard {
public:
    Keyboard(InputSink& input, wl_keyboard* keyboard);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Alt is held now.
    [[nodiscard]] bool altHeld() const;

private:
    static void keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                       std::uint32_t size);
    static void enter(void* data, wl_keyboard*, std::uint32_t serial, wl_surface* surface,
                      wl_array* keys);
    static void leave(void* data, wl_keyboard*, std::uint32_t serial, wl_surface* surface);
    static void key(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t time,
                    std::uint32_t key, std::uint32_t state);
    static void modifiers(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t depressed,
                          std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
    static void repeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay);

    // The keymap in the `size` bytes of `fd`, in place of the last; the last kept when it
    // cannot be read.
    void takeKeymap(std::int32_t fd, std::uint32_t size);
    void pressed(std::uint32_t key, bool down);
    // The key's keysym at its first level in its layout now; none without a keymap.
    [[nodiscard]] std::uint32_t printedSym(std::uint32_t key) const;

    InputSink& input_;
    wl_keyboard* keyboard_;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    bool focused_ = false;                   // on the show's surface
    std::vector<std::uint32_t> down_;        // the keys pressed since the focus came
    std::vector<std::uint32_t> heldBefore_;  // those held when it came
    int rate_ = 25;  // repeats a second (0: none), and the delay before the first
    int delayMs_ = 600;
};

}  // namespace gfx::wl
