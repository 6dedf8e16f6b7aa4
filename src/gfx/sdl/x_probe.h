// The SDL display's start-up on X. The X server that DISPLAY names is asked directly, before SDL
// is, what it offers (the screen DISPLAY names, its depth, its heads, the desktop's font
// resolution) or why it cannot be used, so that a failure says which display and why. Knows X
// (xcb), not SDL.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/pixels/surface.h"

namespace gfx::sdl {

// What the X server that DISPLAY names offers the show.
struct XScreen {
    std::string display;      // DISPLAY as given, for messages
    int number = 0;           // the X screen that DISPLAY names (0 when it names none)
    int depth = 0;            // bits per pixel of that screen's root window
    std::vector<Rect> heads;  // its monitors in root coordinates; the whole screen when none
    std::size_t primary = 0;  // the one the desktop calls primary (the first when none is)
    int xftDpi = 0;           // the desktop's Xft.dpi resource; 0 when it sets none
    // The probe's connection, to be dropped once SDL has its own: a server whose last client
    // leaves resets, and refuses the connections that come in meanwhile.
    std::shared_ptr<void> connection;
};

// Whether SDL would try X11 here: DISPLAY is set and SDL_VIDEODRIVER, if set, names x11.
[[nodiscard]] bool x11Wanted();

// Connects to the server that DISPLAY names and reads what it offers; nullopt, with the reason
// in one line, when it cannot be used: a DISPLAY that is no display name, no server, a socket
// that nobody listens on, a refused authorisation, no free descriptor, a screen it does not
// have, a depth the show cannot draw in. Throws std::bad_alloc when memory runs out.
[[nodiscard]] std::optional<XScreen> probeX(std::string& whyNot);

// The value of Xft.dpi in the text of an X resource database (the RESOURCE_MANAGER property);
// 0 when it has none, or none that is a positive number.
[[nodiscard]] int xftDpiIn(std::string_view resources);

}  // namespace gfx::sdl
