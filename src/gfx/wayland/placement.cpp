/*
 * Picks the output for the show, opens its toplevel there and keeps the surface's logical size in
 * step with what the compositor configures. The order is chooseHead, then openWindow, which waits
 * for the first call of configured, and only then show or switchPlacement, as both use toplevel_.
 * The output is remembered by its registry name and looked up at each use, so when it has been
 * unplugged the lookup gives null and the size noted by chooseHead stands in.
 */
#include "gfx/wayland/placement.h"

#include "gfx/display/key_input.h"
#include "gfx/display/window_place.h"
#include "gfx/wayland/connection.h"
#include "gfx/wayland/outputs.h"
#include "gfx/wayland/surface.h"

namespace gfx::wl {

bool Placement::chooseHead(std::optional<int> wanted, std::string& whyNot)
{
    const auto& outputs = connection_.outputs().all();
    const std::size_t index = wanted ? static_cast<std::size_t>(*wanted) : 0;
    if (index >= outputs.size()) {
        whyNot =
            "cannot use monitor " + std::to_string(index) + " of the Wayland display " +
            connection_.name() + ": it has " + std::to_string(outputs.size()) +
            (outputs.size() == 1 ? " monitor (0)"
                                 : " monitors (0 to " + std::to_string(outputs.size() - 1) + ")");
        return false;
    }
    const Output& out = *outputs[index];
    headName_ = out.name;
    headSize_ = out.logicalSize();
    if (headSize_.width <= 0 || headSize_.height <= 0) {
        whyNot = "cannot open the Wayland display " + connection_.name() + ": its monitor " +
                 std::to_string(index) + " reports no size";
        return false;
    }
    // Until the surface has entered an output, this is the one its buffer scale is taken from.
    picture_.expectOutput(&out);
    return true;
}

const Output* Placement::head() const { return connection_.outputs().byName(headName_); }

int Placement::refreshRate() const
{
    const Output* out = head();
    return out && out->hz() > 0 ? out->hz() : kDefaultRefreshRate;
}

Size Placement::screenSize() const { return kind_ == Kind::Desktop ? headSize_ : kShowScreen; }

Size Placement::windowSize() const
{
    const Output* out = head();
    // Only the size is wanted, so the area starts at 0,0 and not at the output's place on the
    // desktop.
    const Rect area = out ? Rect{0, 0, out->logicalSize().width, out->logicalSize().height}
                          : Rect{0, 0, headSize_.width, headSize_.height};
    // The compositor scales a logical pixel to the output's: the window is as large there as
    // the show's screen at the desktop's scale.
    const Rect place = windowPlace(area, kShowScreen, 1);
    return {place.width(), place.height()};
}

bool Placement::openWindow(Kind kind, std::string& whyNot)
{
    // Set before the toplevel is opened, because configured reads it to choose a size.
    kind_ = kind;
    const Output* out = head();
    const ToplevelStart start{.title = "Velloran",
                              .appId = "velloran",
                              .fullScreen = kind_ != Kind::Window,
                              .output = out ? out->output : nullptr};
    // A window that may be an ordinary one has a frame: the compositor's where it draws them,
    // else libdecor's. The bare show is only ever full screen.
    const bool framed = kind_ != Kind::Desktop;
    // Where the compositor draws no frames, a window that needs one takes the other way of
    // opening, which can fail with a reason.
    if (framed && !connection_.decorations()) {
        std::string why;
        toplevel_ = openDecoratedToplevel(connection_, picture_.surface(), *this, start, why);
        if (!toplevel_) {
            whyNot = "cannot open the Wayland display " + connection_.name() + ": " + why;
            return false;
        }
    } else {
        toplevel_ = openXdgToplevel(connection_, picture_.surface(), *this, start, framed);
    }
    while (!configured_) connection_.await(std::nullopt);
    return true;
}

Size Placement::configured(Size offered, bool fullScreen)
{
    // Ends the wait in openWindow.
    configured_ = true;
    Size size = offered;
    // A zero size is how xdg-shell leaves the choice to the client.
    if (size.width <= 0 || size.height <= 0) {
        // The window's own choice: the output's size full screen, else its last window's.
        if (fullScreen || kind_ != Kind::Window)
            size = head() ? head()->logicalSize() : headSize_;
        else
            size = windowed_.width > 0 ? windowed_ : windowSize();
    }
    // Kept only for an ordinary window, so that leaving full screen can bring back its size, not
    // the output's, when the compositor offers none.
    if (!fullScreen && kind_ == Kind::Window) windowed_ = size;
    // A configure that repeats the current size causes no redraw and no event.
    if (size != picture_.logicalSize()) {
        picture_.setLogicalSize(size);
        events_.resized();
    }
    return size;
}

bool Placement::switches(const InputEvent& input) const
{
    return kind_ != Kind::Desktop && switchesFullScreen(input);
}

void Placement::switchPlacement()
{
    // Desktop never gets here as long as callers ask switches first; a show that was full screen
    // from the start becomes a window.
    kind_ = kind_ == Kind::Window ? Kind::Fit : Kind::Window;
    if (kind_ == Kind::Window) {
        toplevel_->unsetFullScreen();
    } else {
        const Output* out = head();
        toplevel_->setFullScreen(out ? out->output : nullptr);
    }
    // Sends the request now; any new size comes back later through configured.
    connection_.flush();
}

void Placement::show(const WindowInfo& info)
{
    // An empty title keeps the one given at opening. Mapping the picture is what lets present draw
    // from then on.
    if (!info.title.empty()) toplevel_->setTitle(info.title);
    picture_.map();
}

}  // namespace gfx::wl
