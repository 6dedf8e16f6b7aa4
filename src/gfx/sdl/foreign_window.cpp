#include "gfx/sdl/foreign_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <poll.h>
#include <unistd.h>

#include "gfx/sdl/window_id.h"
#include "gfx/system/ending_signals.h"

namespace gfx::sdl {
namespace {

// Xlib's handlers belong to the process, and so does what they watch.
std::atomic<unsigned long> g_target{0};
std::atomic<bool> g_gone{false};
::Display* g_connection = nullptr;  // SDL's, which draws into the window
XErrorHandler g_otherErrors = nullptr;

// Drawing into a window that its owner has just destroyed fails with BadWindow or BadDrawable;
// that is how such a window ends, not a fault. Every other error goes where it went before.
int onXError(::Display* display, XErrorEvent* error)
{
    if (error->resourceid == g_target.load() &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        g_gone = true;
        return 0;
    }
    return g_otherErrors ? g_otherErrors(display, error) : 0;
}

// The server went away, and with it the daemon and the session it was saving: nothing to say.
int onServerLost(::Display* /*display*/) { ::_exit(0); }

// Nothing of the daemon's window is ours to tidy, and the server frees what the connection had.
extern "C" void endNow(int sig) { endBySignal(sig); }

std::string hex(unsigned long id)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

bool windowExists(unsigned long id)
{
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XWindowAttributes attributes{};
    const bool there = XGetWindowAttributes(display, id, &attributes) != 0;
    XCloseDisplay(display);
    return there;
}

}  // namespace

std::optional<unsigned long> rootTarget(std::string& whyNot)
{
    if (const char* named = std::getenv("XSCREENSAVER_WINDOW"); named && *named) {
        if (auto id = parseWindowId(named)) return id;
        whyNot = std::string("XSCREENSAVER_WINDOW is not a window id: \"") + named + "\"";
        return std::nullopt;
    }
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) {
        whyNot = "cannot reach the X server to find its root window";
        return std::nullopt;
    }
    const unsigned long root = DefaultRootWindow(display);
    XCloseDisplay(display);
    return root;
}

SDL_Window* adoptForeignWindow(unsigned long id, std::string& whyNot)
{
    static const XErrorHandler before = XSetErrorHandler(onXError);
    g_otherErrors = before;
    XSetIOErrorHandler(onServerLost);
    g_target = id;
    g_gone = false;

    // SDL would take the attributes of a window that is not there for real ones, so ask first,
    // on a connection of our own; the answer is an error that onXError keeps to itself.
    if (!windowExists(id)) {
        whyNot = "no window " + hex(id) + " on the display";
        g_target = 0;
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(id));
    if (!window) {
        whyNot = "cannot draw into window " + hex(id) + " (" + SDL_GetError() + ")";
        g_target = 0;
        return nullptr;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        whyNot = "window " + hex(id) + " is not an X window SDL can draw into";
        SDL_DestroyWindow(window);
        g_target = 0;
        return nullptr;
    }
    // Size changes reach SDL, which then draws at the new size; the end comes as a raw X event.
    // The owner's own selection on the window is the owner's: this adds the program's.
    ::Display* display = info.info.x11.display;
    g_connection = display;
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, info.info.x11.window, &attributes);
    XSelectInput(display, info.info.x11.window,
                 attributes.your_event_mask | StructureNotifyMask | ExposureMask);
    XSync(display, False);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return window;
}

bool foreignWindowGone(const SDL_Event* event)
{
    if (event && event->type == SDL_SYSWMEVENT && event->syswm.msg &&
        event->syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = event->syswm.msg->msg.x11.event;
        if (x.type == DestroyNotify && x.xdestroywindow.window == g_target.load()) g_gone = true;
    }
    return g_gone.load();
}

bool awaitForeignWindowEvent(std::uint32_t ms)
{
    if (!g_connection) return false;
    if (XEventsQueued(g_connection, QueuedAlready) > 0) return true;
    pollfd connection{.fd = ConnectionNumber(g_connection), .events = POLLIN, .revents = 0};
    const int timeout = ms > static_cast<std::uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
    return ::poll(&connection, 1, timeout) > 0;
}

void endAtOnceOnSigterm()
{
    struct sigaction end{};
    end.sa_handler = endNow;
    sigemptyset(&end.sa_mask);
    ::sigaction(SIGTERM, &end, nullptr);
}

}  // namespace gfx::sdl
