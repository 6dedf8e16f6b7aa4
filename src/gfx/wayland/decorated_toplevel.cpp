// The window in libdecor's frame: libdecor makes the xdg toplevel and draws the frame where the
// compositor draws none (GNOME's), through its plugin; each configure is committed to the frame
// at the size the show takes.
#include <libdecor.h>
#include <wayland-client.h>

#include "gfx/wayland/connection.h"
#include "gfx/wayland/toplevel.h"

namespace gfx::wl {
namespace {

class DecoratedToplevel final : public Toplevel {
public:
    DecoratedToplevel(wl_surface* surface, ToplevelEvents& events)
        : surface_(surface), events_(events)
    {
    }
    ~DecoratedToplevel() override;
    DecoratedToplevel(const DecoratedToplevel&) = delete;
    DecoratedToplevel& operator=(const DecoratedToplevel&) = delete;

    bool open(const Connection& connection, const ToplevelStart& start, std::string& whyNot);

    void setTitle(const std::string& title) override
    {
        libdecor_frame_set_title(frame_, title.c_str());
    }
    void setFullScreen(wl_output* output) override
    {
        libdecor_frame_set_fullscreen(frame_, output);
    }
    void unsetFullScreen() override { libdecor_frame_unset_fullscreen(frame_); }

private:
    static void error(libdecor* context, libdecor_error error, const char* message);
    static void configure(libdecor_frame* frame, libdecor_configuration* configuration, void* data);
    static void close(libdecor_frame*, void* data)
    {
        static_cast<DecoratedToplevel*>(data)->events_.closeAsked();
    }
    static void commit(libdecor_frame*, void* data)
    {
        wl_surface_commit(static_cast<DecoratedToplevel*>(data)->surface_);
    }
    static void dismissPopup(libdecor_frame*, const char*, void*) {}

    wl_surface* surface_;
    ToplevelEvents& events_;
    libdecor* context_ = nullptr;
    libdecor_frame* frame_ = nullptr;
};

// libdecor's errors come before its frame exists, while it starts on a compositor it cannot
// use; they are said as the reason the window could not open.
std::string g_libdecorError;

void DecoratedToplevel::error(libdecor*, libdecor_error, const char* message)
{
    g_libdecorError = message ? message : "libdecor failed";
}

void DecoratedToplevel::configure(libdecor_frame* frame, libdecor_configuration* configuration,
                                  void* data)
{
    auto* self = static_cast<DecoratedToplevel*>(data);
    int width = 0;
    int height = 0;
    if (!libdecor_configuration_get_content_size(configuration, frame, &width, &height))
        width = height = 0;
    libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
    const bool fullScreen = libdecor_configuration_get_window_state(configuration, &state) &&
                            (state & LIBDECOR_WINDOW_STATE_FULLSCREEN) != 0;
    const Size taken = self->events_.configured({width, height}, fullScreen);
    libdecor_state* content = libdecor_state_new(taken.width, taken.height);
    libdecor_frame_commit(frame, content, configuration);
    libdecor_state_free(content);
}

DecoratedToplevel::~DecoratedToplevel()
{
    if (frame_) libdecor_frame_unref(frame_);
    if (context_) libdecor_unref(context_);
}

bool DecoratedToplevel::open(const Connection& connection, const ToplevelStart& start,
                             std::string& whyNot)
{
    // libdecor's tables end in reserved slots, left empty.
    static libdecor_interface contextInterface = [] {
        libdecor_interface table{};
        table.error = error;
        return table;
    }();
    static libdecor_frame_interface frameInterface = [] {
        libdecor_frame_interface table{};
        table.configure = configure;
        table.close = close;
        table.commit = commit;
        table.dismiss_popup = dismissPopup;
        return table;
    }();
    g_libdecorError.clear();
    context_ = libdecor_new(connection.display(), &contextInterface);
    // libdecor reads the compositor's globals and loads its plugin as the answers come: a frame
    // made before then gets its toplevel only later.
    if (context_ && wl_display_roundtrip(connection.display()) >= 0)
        frame_ = libdecor_decorate(context_, surface_, &frameInterface, this);
    if (!frame_ || !g_libdecorError.empty()) {
        whyNot =
            "libdecor: " + (g_libdecorError.empty() ? std::string("no frame") : g_libdecorError);
        return false;
    }
    libdecor_frame_set_title(frame_, start.title.c_str());
    libdecor_frame_set_app_id(frame_, start.appId.c_str());
    // libdecor makes the xdg toplevel when the frame is mapped: only then can it be asked.
    libdecor_frame_map(frame_);
    if (!libdecor_frame_get_xdg_toplevel(frame_)) {
        whyNot = "libdecor made no window";
        return false;
    }
    if (start.fullScreen) libdecor_frame_set_fullscreen(frame_, start.output);
    return true;
}

}  // namespace

std::unique_ptr<Toplevel> openDecoratedToplevel(const Connection& connection, wl_surface* surface,
                                                ToplevelEvents& events, const ToplevelStart& start,
                                                std::string& whyNot)
{
    auto toplevel = std::make_unique<DecoratedToplevel>(surface, events);
    if (!toplevel->open(connection, start, whyNot)) return nullptr;
    return toplevel;
}

}  // namespace gfx::wl
