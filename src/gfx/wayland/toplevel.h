// The show's surface as a window of the desktop (an xdg toplevel): full screen on an output, or
// an ordinary window titled Velloran with a frame, the compositor's where it draws one
// (xdg-decoration), else libdecor's. Two kinds behind one face: plain xdg-shell
// (xdg_toplevel.cpp) and libdecor's frame (decorated_toplevel.cpp).
#pragma once

#include <memory>
#include <string>

#include "gfx/pixels/surface.h"

struct wl_output;
struct wl_surface;

namespace gfx::wl {

class Connection;

// What the window tells whoever placed it.
class ToplevelEvents {
public:
    // The compositor configured the window: `offered` is the size it asks for (0 across or
    // down: the window's own choice), `fullScreen` whether it is full screen. Returns the size
    // the window takes, in logical pixels.
    virtual Size configured(Size offered, bool fullScreen) = 0;
    // The window's close button, or the compositor's close request.
    virtual void closeAsked() = 0;

protected:
    ~ToplevelEvents() = default;
};

struct ToplevelStart {
    std::string title;
    std::string appId;
    bool fullScreen = false;
    wl_output* output = nullptr;  // the one to be full screen on; null: the compositor's choice
};

class Toplevel {
public:
    virtual ~Toplevel() = default;
    virtual void setTitle(const std::string& title) = 0;
    virtual void setFullScreen(wl_output* output) = 0;
    virtual void unsetFullScreen() = 0;
};

// Plain xdg-shell; with the compositor's frame asked for where it draws frames (`framed`).
std::unique_ptr<Toplevel> openXdgToplevel(const Connection& connection, wl_surface* surface,
                                          ToplevelEvents& events, const ToplevelStart& start,
                                          bool framed);
// libdecor's frame around the surface (its own where the compositor draws none); null with the
// reason where libdecor cannot start.
std::unique_ptr<Toplevel> openDecoratedToplevel(const Connection& connection, wl_surface* surface,
                                                ToplevelEvents& events, const ToplevelStart& start,
                                                std::string& whyNot);

}  // namespace gfx::wl
