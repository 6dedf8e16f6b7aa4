#include "gfx/sdl/foreign_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <poll.h>
#include <unistd.h>

#include "gfx/sdl/window_id.h"
#include "gfx/sdl/x_errors.h"
#include "gfx/system/ending_signals.h"

namespace gfx::sdl {
namespace {

// The adopted window, and whether the server has said that it was destroyed.
unsigned long g_target = 0;
bool g_destroyed = false;
::Display* g_connection = nullptr;  // SDL's, which draws into the window

// The process that started this one, as it was when this one started, and whether the window is
// the one a daemon named in XSCREENSAVER_WINDOW: a daemon's window goes with the process that
// made it, and the server gives the ids of a client that has gone to the next one, so that a
// graphics process started again in its place makes its window under the same id.
const pid_t g_launcher = ::getppid();
bool g_daemonsWindow = false;

// Nothing of the daemon's window is ours to tidy, and the server frees what the connection had.
extern "C" void endNow(int sig) { endBySignal(sig); }

std::string hex(unsigned long id)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

// Whether the window is there and can be drawn into, with the reason when not. Asked on a
// connection of our own: SDL would take the attributes of a window that is not there for real
// ones, and an InputOnly window would fail at its first drawing with an X error.
bool drawable(unsigned long id, std::string& whyNot)
{
    ::Display* display = XOpenDisplay(nullptr);
    XWindowAttributes attributes{};
    const bool there = display && XGetWindowAttributes(display, id, &attributes) != 0;
    if (display) XCloseDisplay(display);
    if (!there) {
        whyNot = "no window " + hex(id) + " on the display";
        return false;
    }
    if (attributes.c_class == InputOnly) {
        whyNot = "window " + hex(id) + " cannot be drawn into: it is an InputOnly window";
        return false;
    }
    return true;
}

// A hack whose daemon has gone before it had taken the daemon's window: that window has gone
// too, and one of the same id may since be another's, to be left alone. It ends quietly, as when
// the window goes under it.
void endIfDaemonGone()
{
    if (g_daemonsWindow && ::getppid() != g_launcher) ::_exit(0);
}

}  // namespace

std::optional<unsigned long> rootTarget(std::string& whyNot)
{
    if (const char* named = std::getenv("XSCREENSAVER_WINDOW"); named && *named) {
        g_daemonsWindow = true;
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
    // From here an error about the window says that it has gone, the check's answer included.
    expectEndOf(id);
    g_target = id;
    g_destroyed = false;
    const auto refuse = []() -> SDL_Window* {
        expectEndOf(0);
        g_target = 0;
        return nullptr;
    };
    endIfDaemonGone();
    if (!drawable(id, whyNot)) return refuse();
    SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(id));
    if (!window) {
        whyNot = "cannot draw into window " + hex(id) + " (" + SDL_GetError() + ")";
        return refuse();
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        whyNot = "window " + hex(id) + " is not an X window SDL can draw into";
        SDL_DestroyWindow(window);
        return refuse();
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
    // From here the window's end comes as an event, and before, as an error about it; a window
    // made under its id meanwhile comes only after the daemon's end, which this sees.
    endIfDaemonGone();
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return window;
}

unsigned placeAmongMonitors(const std::vector<Rect>& heads, int headsScreen)
{
    XWindowAttributes attributes{};
    if (!g_connection || !XGetWindowAttributes(g_connection, g_target, &attributes)) return 0;
    const int screen = XScreenNumberOfScreen(attributes.screen);
    const auto place = static_cast<unsigned>(screen);
    if (g_target == attributes.root || screen != headsScreen) return place;
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (!XTranslateCoordinates(g_connection, g_target, attributes.root, attributes.width / 2,
                               attributes.height / 2, &x, &y, &child))
        return place;
    for (std::size_t i = 0; i < heads.size(); ++i) {
        const Rect& head = heads[i];
        if (x >= head.left && x < head.right && y >= head.top && y < head.bottom)
            return place + static_cast<unsigned>(i);
    }
    return place;
}

bool foreignWindowGone(const SDL_Event* event)
{
    if (event && event->type == SDL_SYSWMEVENT && event->syswm.msg &&
        event->syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = event->syswm.msg->msg.x11.event;
        if (x.type == DestroyNotify && x.xdestroywindow.window == g_target) g_destroyed = true;
    }
    return g_destroyed || windowGone();
}

bool awaitForeignWindowEvent(std::chrono::microseconds wait)
{
    if (!g_connection) return false;
    if (XEventsQueued(g_connection, QueuedAlready) > 0) return true;
    pollfd connection{.fd = ConnectionNumber(g_connection), .events = POLLIN, .revents = 0};
    const auto us = std::max<std::chrono::microseconds::rep>(wait.count(), 0);
    const timespec timeout{.tv_sec = static_cast<time_t>(us / 1000000),
                           .tv_nsec = static_cast<long>(us % 1000000) * 1000};
    return ::ppoll(&connection, 1, &timeout, nullptr) > 0;
}

void endAtOnceOnSigterm()
{
    struct sigaction end {};
    end.sa_handler = endNow;
    sigemptyset(&end.sa_mask);
    ::sigaction(SIGTERM, &end, nullptr);
}

}  // namespace gfx::sdl
