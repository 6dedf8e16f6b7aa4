#include "gfx/wayland/keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>

#include "gfx/display/key_input.h"
#include "gfx/wayland/input_sink.h"
#include "gfx/wayland/keys.h"

namespace gfx::wl {

Keyboard::Keyboard(InputSink& input, wl_keyboard* keyboard) : input_(input), keyboard_(keyboard)
{
    static constexpr wl_keyboard_listener kListener{.keymap = keymap,
                                                    .enter = enter,
                                                    .leave = leave,
                                                    .key = key,
                                                    .modifiers = modifiers,
                                                    .repeat_info = repeatInfo};
    wl_keyboard_add_listener(keyboard_, &kListener, this);
}

Keyboard::~Keyboard()
{
    input_.keyUp(*this);
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (wl_keyboard_get_version(keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(keyboard_);
    else
        wl_keyboard_destroy(keyboard_);
}

void Keyboard::keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                      std::uint32_t size)
{
    auto* self = static_cast<Keyboard*>(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) self->takeKeymap(fd, size);
    ::close(fd);
}

void Keyboard::takeKeymap(std::int32_t fd, std::uint32_t size)
{
    if (size == 0) return;
    void* text = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text == MAP_FAILED) return;
    // The text ends at its terminating zero, or at the end of what was sent.
    const std::size_t length = ::strnlen(static_cast<const char*>(text), size);
    xkb_keymap* keymap =
        xkb_keymap_new_from_buffer(input_.xkb(), static_cast<const char*>(text), length,
                                   XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    ::munmap(text, size);
    if (!keymap) return;
    xkb_state* state = xkb_state_new(keymap);
    if (!state) {
        xkb_keymap_unref(keymap);
        return;
    }
    // A key held across the change repeats no more: its code may mean another key now.
    input_.keyUp(*this);
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = state;
}

void Keyboard::enter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array* keys)
{
    auto* self = static_cast<Keyboard*>(data);
    // The keys already down when the focus came were pressed elsewhere: not the show's.
    self->focused_ = surface && self->input_.route().ours(surface);
    self->down_.clear();
    self->heldBefore_.clear();
    const auto* held = static_cast<const std::uint32_t*>(keys->data);
    for (std::size_t i = 0; keys && i < keys->size / sizeof(std::uint32_t); ++i)
        self->heldBefore_.push_back(held[i]);
}

void Keyboard::leave(void* data, wl_keyboard*, std::uint32_t, wl_surface*)
{
    auto* self = static_cast<Keyboard*>(data);
    self->focused_ = false;
    self->input_.keyUp(*self);
}

void Keyboard::key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
                   std::uint32_t state)
{
    auto* self = static_cast<Keyboard*>(data);
    if (!self->focused_) return;
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
        self->down_.push_back(key);
        self->pressed(key, true);
        return;
    }
    // A key held when the focus came was pressed elsewhere: its release is not the show's. One
    // released that nobody saw go down was pressed before this keyboard existed (a new virtual
    // keyboard's first key reaches the compositor before the seat says it has a keyboard): it
    // is pressed and released now.
    if (std::erase(self->heldBefore_, key) > 0) return;
    if (std::erase(self->down_, key) == 0) self->pressed(key, true);
    self->pressed(key, false);
}

void Keyboard::modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                         std::uint32_t latched, std::uint32_t locked, std::uint32_t group)
{
    auto* self = static_cast<Keyboard*>(data);
    if (self->state_) xkb_state_update_mask(self->state_, depressed, latched, locked, 0, 0, group);
}

void Keyboard::repeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay)
{
    auto* self = static_cast<Keyboard*>(data);
    self->rate_ = rate > 0 ? rate : 0;
    self->delayMs_ = delay > 0 ? delay : 0;
}

std::uint32_t Keyboard::printedSym(std::uint32_t key) const
{
    if (!keymap_ || !state_) return XKB_KEY_NoSymbol;
    const xkb_keycode_t code = key + 8;  // xkb's codes are evdev's plus 8
    xkb_layout_index_t layout = xkb_state_key_get_layout(state_, code);
    if (layout == XKB_LAYOUT_INVALID) layout = 0;
    const xkb_keysym_t* syms = nullptr;
    const int n = xkb_keymap_key_get_syms_by_level(keymap_, code, layout, 0, &syms);
    return n > 0 ? syms[0] : XKB_KEY_NoSymbol;
}

void Keyboard::pressed(std::uint32_t key, bool down)
{
    const unsigned vk = virtualKey(printedSym(key), key);
    input_.push(keyInput(vk, down, false, altHeld()));
    if (!down) {
        input_.keyUp(*this, key);
        return;
    }
    const bool repeats = !keymap_ || xkb_keymap_key_repeats(keymap_, key + 8);
    input_.keyDown(*this, key, vk, repeats ? rate_ : 0, delayMs_);
}

bool Keyboard::altHeld() const
{
    return state_ &&
           xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
}

}  // namespace gfx::wl
