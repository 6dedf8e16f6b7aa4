// A seat's pointer: over the show's surface it shows the cursor as the program has it (none,
// once the greeting has gone), and its left button is the program's, at the picture pixel
// under it; where the display watches for a person, its moves (in the surface's logical pixels),
// its other buttons and its wheel (as touches) are input too. Over libdecor's frame it is
// libdecor's.
#pragma once

#include <cstdint>

struct wl_pointer;
struct wl_surface;
using wl_fixed_t = std::int32_t;

namespace gfx::wl {

class InputSink;

class Pointer {
public:
    Pointer(InputSink& input, wl_pointer* pointer);
    ~Pointer();
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

private:
    static void enter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface,
                      std::int32_t x, std::int32_t y);
    static void leave(void* data, wl_pointer* pointer, std::uint32_t, wl_surface*);
    static void motion(void* data, wl_pointer*, std::uint32_t, std::int32_t x, std::int32_t y);
    static void button(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button,
                       std::uint32_t state);
    static void axis(void* data, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t);
    // A touch, where the display watches for a person and the pointer is over the show.
    void touched();

    InputSink& input_;
    wl_pointer* pointer_;
    bool over_ = false;  // over the show's surface
    double x_ = 0;       // where, in its logical pixels
    double y_ = 0;
};

}  // namespace gfx::wl
