// The window as plain xdg-shell: an xdg_surface and its toplevel, each configure acked as it
// comes, and the compositor's frame asked for where it draws frames.
#include <wayland-client.h>

#include <cstdint>

#include "gfx/wayland/connection.h"
#include "gfx/wayland/protocols/xdg-decoration-unstable-v1.h"
#include "gfx/wayland/protocols/xdg-shell.h"
#include "gfx/wayland/toplevel.h"

namespace gfx::wl {
namespace {

// Configuring comes in two steps. The toplevel's event only stores the offered size and the
// full-screen state, and the xdg_surface's event that closes the sequence hands both to events_.
// The listeners hold a raw pointer to this object, so it cannot be copied, and events_ must
// outlive it.
class XdgToplevel final : public Toplevel {
public:
    XdgToplevel(const Connection& connection, wl_surface* surface, ToplevelEvents& events,
                const ToplevelStart& start, bool framed);
    ~XdgToplevel() override;
    XdgToplevel(const XdgToplevel&) = delete;
    XdgToplevel& operator=(const XdgToplevel&) = delete;

    void setTitle(const std::string& title) override
    {
        xdg_toplevel_set_title(toplevel_, title.c_str());
    }
    void setFullScreen(wl_output* output) override
    {
        // Only a request: fullScreen_ stays as it is until the compositor's next configure lists
        // the state.
        xdg_toplevel_set_fullscreen(toplevel_, output);
    }
    void unsetFullScreen() override { xdg_toplevel_unset_fullscreen(toplevel_); }

private:
    static void surfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial);
    static void configure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                          wl_array* states);
    static void close(void* data, xdg_toplevel*)
    {
        static_cast<XdgToplevel*>(data)->events_.closeAsked();
    }
    // libwayland aborts the program when an event finds a null entry in its listener, so events
    // with no use here still get an empty handler.
    static void bounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
    static void capabilities(void*, xdg_toplevel*, wl_array*) {}

    ToplevelEvents& events_;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    zxdg_toplevel_decoration_v1* decoration_ = nullptr;
    Size offered_;
    bool fullScreen_ = false;
};

XdgToplevel::XdgToplevel(const Connection& connection, wl_surface* surface, ToplevelEvents& events,
                         const ToplevelStart& start, bool framed)
    : events_(events)
{
    // Static because libwayland keeps the pointer to a listener and does not copy the table, which
    // must therefore outlast the constructor.
    static constexpr xdg_surface_listener kSurface{.configure = surfaceConfigure};
    static constexpr xdg_toplevel_listener kToplevel{.configure = configure,
                                                     .close = close,
                                                     .configure_bounds = bounds,
                                                     .wm_capabilities = capabilities};
    xdgSurface_ = xdg_wm_base_get_xdg_surface(connection.wmBase(), surface);
    xdg_surface_add_listener(xdgSurface_, &kSurface, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &kToplevel, this);
    xdg_toplevel_set_title(toplevel_, start.title.c_str());
    xdg_toplevel_set_app_id(toplevel_, start.appId.c_str());
    // Asked for ahead of the first commit, so that the frame is negotiated before the surface has
    // a buffer. Without the manager decoration_ stays null, which the destructor checks.
    if (framed && connection.decorations()) {
        decoration_ =
            zxdg_decoration_manager_v1_get_toplevel_decoration(connection.decorations(), toplevel_);
        zxdg_toplevel_decoration_v1_set_mode(decoration_,
                                             ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    if (start.fullScreen) xdg_toplevel_set_fullscreen(toplevel_, start.output);
    // The first commit, with no buffer, asks for the first configure.
    wl_surface_commit(surface);
}

XdgToplevel::~XdgToplevel()
{
    // The protocol fixes this order: the decoration goes before its toplevel, and the toplevel
    // before the xdg_surface it gives a role to.
    if (decoration_) zxdg_toplevel_decoration_v1_destroy(decoration_);
    xdg_toplevel_destroy(toplevel_);
    xdg_surface_destroy(xdgSurface_);
}

void XdgToplevel::configure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                            wl_array* states)
{
    auto* self = static_cast<XdgToplevel*>(data);
    self->offered_ = {width, height};
    // Each configure carries the whole list of states, so one that leaves full screen out means
    // the window is no longer full screen.
    self->fullScreen_ = false;
    const auto* state = static_cast<const std::uint32_t*>(states->data);
    // A wl_array's size is in bytes: 8 bytes hold two states, and an empty list leaves the flag
    // false.
    for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i)
        if (state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN) self->fullScreen_ = true;
}

void XdgToplevel::surfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial)
{
    auto* self = static_cast<XdgToplevel*>(data);
    // Acked before the handler runs, so that a commit made from inside configured() already counts
    // as the answer to this serial. The size it returns is not needed here.
    xdg_surface_ack_configure(surface, serial);
    self->events_.configured(self->offered_, self->fullScreen_);
}

}  // namespace

std::unique_ptr<Toplevel> openXdgToplevel(const Connection& connection, wl_surface* surface,
                                          ToplevelEvents& events, const ToplevelStart& start,
                                          bool framed)
{
    return std::make_unique<XdgToplevel>(connection, surface, events, start, framed);
}

}  // namespace gfx::wl
