#include "gfx/sdl/x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <atomic>
#include <cstdio>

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

bool saysWindowGone(const XErrorEvent& error)
{
    const unsigned long expected = g_expected.load();
    return expected != 0 && error.resourceid == expected &&
           (error.error_code == BadWindow || error.error_code == BadDrawable);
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
    if (saysWindowGone(*error)) {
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
