#include "gfx/sdl/x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "gfx/system/messages.h"

namespace gfx::sdl {
namespace {

// What the handlers read; they belong to the process, as Xlib's handlers do.
std::atomic<unsigned long> g_expected{0};
std::atomic<bool> g_gone{false};
bool g_foreign = false;
XErrorHandler g_xlibErrors = nullptr;
XIOErrorHandler g_xlibConnection = nullptr;

// Whether `window` is still on the server, asked on a connection of its own through xcb: the
// handler may not use the connection whose error it handles, and an error of Xlib's on a second
// one would come back to this handler.
bool stillThere(::Display* display, unsigned long window)
{
    xcb_connection_t* connection = xcb_connect(DisplayString(display), nullptr);
    bool there = true;  // where it cannot be asked, the error is said as it is
    if (!xcb_connection_has_error(connection)) {
        xcb_generic_error_t* error = nullptr;
        std::free(xcb_get_geometry_reply(
            connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(window)), &error));
        there = error == nullptr;
        std::free(error);
    }
    xcb_disconnect(connection);
    return there;
}

// A window or drawable not there, once the expected window has gone: the error of a request
// about it, or about a window above it (its parent, gone with it; an id read from a reply that
// failed), whatever the request (X_GetGeometry, X_PutImage, X_TranslateCoords, SDL's or ours).
// From then on a graphics context or pixmap that was to be made for it is not there either.
bool saysWindowGone(::Display* display, const XErrorEvent& error)
{
    const unsigned long expected = g_expected.load();
    if (expected == 0) return false;
    const bool notThere = error.error_code == BadWindow || error.error_code == BadDrawable;
    if (g_gone.load())
        return notThere || error.error_code == BadGC || error.error_code == BadPixmap;
    return notThere && (error.resourceid == expected || !stillThere(display, expected));
}

bool wakeUpOfGoneWindow(const XErrorEvent& error)
{
    return error.error_code == BadWindow && error.request_code == X_SendEvent;
}

// The request by its name where Xlib's database has one (the core protocol's), else its codes.
void describeRequest(::Display* display, const XErrorEvent& error, char* out, int size)
{
    char number[16];
    std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(error.request_code));
    char fallback[40];
    std::snprintf(fallback, sizeof fallback, "request %u.%u",
                  static_cast<unsigned>(error.request_code),
                  static_cast<unsigned>(error.minor_code));
    XGetErrorDatabaseText(display, "XRequest", number, fallback, out, size);
}

// Xlib ends the program when an error has no handler; this one ends it too, in one line, for
// every error that is not how a window ends.
int onError(::Display* display, XErrorEvent* error)
{
    if (saysWindowGone(display, *error)) {
        g_gone = true;
        return 0;
    }
    if (wakeUpOfGoneWindow(*error)) return 0;
    char what[160];
    XGetErrorText(display, error->error_code, what, sizeof what);
    char request[80];
    describeRequest(display, *error, request, sizeof request);
    sayInOneLine({"X error: ", what, " (", request, ")"});
    ::_exit(1);
}

// Xlib ends the process if this returns, so it never does. Nothing is torn down: the
// connection is gone, and SDL_Quit on a broken connection has hung.
int onConnectionLost(::Display* display)
{
    if (!g_foreign) {
        const char* name = display ? DisplayString(display) : nullptr;
        sayInOneLine({"lost the connection to the display ", name ? name : ""});
    }
    ::_exit(g_foreign ? 0 : 1);
}

}  // namespace

XErrorHandling::XErrorHandling(bool foreign)
{
    g_foreign = foreign;
    g_xlibErrors = XSetErrorHandler(onError);
    g_xlibConnection = XSetIOErrorHandler(onConnectionLost);
}

XErrorHandling::~XErrorHandling()
{
    XSetErrorHandler(g_xlibErrors);
    XSetIOErrorHandler(g_xlibConnection);
    g_expected = 0;
}

void XErrorHandling::takeBack()
{
    XSetErrorHandler(onError);
    XSetIOErrorHandler(onConnectionLost);
}

void expectEndOf(unsigned long window)
{
    g_expected = window;
    g_gone = false;
}

bool windowGone() { return g_gone.load(); }

}  // namespace gfx::sdl
