#include "gfx/sdl/x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <unistd.h>

#include "gfx/system/messages.h"

namespace gfx::sdl {
namespace {

// Xlib ends the process if this returns, so it never does. Nothing is torn down: the
// connection is gone, and SDL_Quit on a broken connection has hung.
int connectionLost(::Display* display)
{
    const char* name = display ? DisplayString(display) : nullptr;
    sayInOneLine({"lost the connection to the display ", name ? name : ""});
    ::_exit(1);
}

XErrorHandler g_xlibHandler = nullptr;

// SDL ends a wait of its own by sending an event to one of its windows over a second
// connection. When that window has just gone (the show closing its window), the server answers
// BadWindow, and Xlib's handler would end the program with status 1 and a report on its way out.
// That answer is harmless; every other error goes to the handler that was there before.
int onXError(::Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return g_xlibHandler ? g_xlibHandler(display, error) : 0;
}

}  // namespace

void reportLostConnectionInOneLine()
{
    XSetIOErrorHandler(connectionLost);
    if (XErrorHandler before = XSetErrorHandler(onXError); before != onXError) g_xlibHandler = before;
}

}  // namespace gfx::sdl
