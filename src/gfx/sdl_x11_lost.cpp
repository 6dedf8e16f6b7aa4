#include "gfx/sdl_x11_lost.h"

#include <X11/Xlib.h>

#include <cstring>

#include <unistd.h>

namespace gfx::sdl {
namespace {

void writeAll(const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Xlib ends the process if this returns, so it never does. Nothing is torn down: the
// connection is gone, and SDL_Quit on a broken connection has hung.
int connectionLost(::Display* display)
{
    writeAll("velloran: lost the connection to the display ");
    const char* name = display ? DisplayString(display) : nullptr;
    writeAll(name ? name : "");
    writeAll("\n");
    ::_exit(1);
}

}  // namespace

void reportLostConnectionInOneLine()
{
    XSetIOErrorHandler(connectionLost);
}

}  // namespace gfx::sdl
