/*
 * Makes the show's window on a chosen X screen. Screen 0 goes straight to SDL. For another screen
 * a throwaway SDL window yields SDL's X connection, Xlib creates the window on that screen's root,
 * and SDL then wraps it. Each failure path gives back what it had made before returning nullptr.
 */
#include "gfx/sdl/x_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace gfx::sdl {

SDL_Window* createWindowOnScreen(int xScreen, const Rect& where, Uint32 flags)
{
    if (xScreen == 0)
        return SDL_CreateWindow("", where.left, where.top, where.width(), where.height(), flags);

    // A window of SDL's only to reach its X connection.
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (!probe) return nullptr;
    SDL_SysWMinfo info;
    // SDL compares this version with its own before it fills the struct, so it must be set before
    // the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(probe, &info) || info.subsystem != SDL_SYSWM_X11) {
        SDL_DestroyWindow(probe);
        SDL_SetError("X screen %d: not an X11 display", xScreen);
        return nullptr;
    }
    ::Display* x = info.info.x11.display;
    // The connection belongs to SDL's video subsystem and not to the probe, so x stays usable
    // after this.
    SDL_DestroyWindow(probe);
    // Screens count from 0: a server with two accepts 1 here and refuses 2.
    if (xScreen >= ScreenCount(x)) {
        SDL_SetError("the server has no screen %d", xScreen);
        return nullptr;
    }

    // What SDL selects on windows of its own; a foreign window gets only what its maker asked.
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(x, xScreen);
    attributes.colormap = DefaultColormap(x, xScreen);
    attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | ExposureMask | StructureNotifyMask |
                            FocusChangeMask | EnterWindowMask | LeaveWindowMask |
                            PropertyChangeMask | KeymapStateMask;
    const ::Window made = XCreateWindow(
        x, RootWindow(x, xScreen), where.left, where.top, static_cast<unsigned>(where.width()),
        static_cast<unsigned>(where.height()), 0, DefaultDepth(x, xScreen), InputOutput,
        DefaultVisual(x, xScreen), CWBackPixel | CWColormap | CWEventMask, &attributes);
    if (made == 0) {
        SDL_SetError("cannot create a window on X screen %d", xScreen);
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(made));
    if (!window) {
        XDestroyWindow(x, made);
        return nullptr;
    }
    // SDL_CreateWindowFrom takes no flags, so these two are applied to the finished window.
    if ((flags & SDL_WINDOW_BORDERLESS) != 0) SDL_SetWindowBordered(window, SDL_FALSE);
    if ((flags & SDL_WINDOW_ALWAYS_ON_TOP) != 0) SDL_SetWindowAlwaysOnTop(window, SDL_TRUE);
    return window;
}

}  // namespace gfx::sdl
