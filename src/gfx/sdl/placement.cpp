#include "gfx/sdl/placement.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gfx/display/key_input.h"
#include "gfx/display/window_place.h"
#include "gfx/sdl/connection.h"
#include "gfx/sdl/desktop_scale.h"
#include "gfx/sdl/foreign_window.h"
#include "gfx/sdl/x_head_watch.h"
#include "gfx/sdl/x_window.h"
#include "gfx/sdl/x_wm_state.h"

namespace gfx::sdl {

// One of SDL's displays: where it is, the part of it that panels leave free, its refresh rate
// (0 where it says none: Xvfb).
struct SdlOutput {
    Rect bounds;
    Rect usable;
    int hz = 0;
};

namespace {

Rect rectOf(const SDL_Rect& r) { return Rect{r.x, r.y, r.x + r.w, r.y + r.h}; }

std::vector<SdlOutput> sdlOutputs()
{
    std::vector<SdlOutput> outputs;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) continue;
        SdlOutput out{.bounds = rectOf(bounds), .usable = rectOf(bounds)};
        if (SDL_Rect usable{}; SDL_GetDisplayUsableBounds(i, &usable) == 0)
            out.usable = rectOf(usable);
        if (SDL_DisplayMode mode{}; SDL_GetDesktopDisplayMode(i, &mode) == 0)
            out.hz = mode.refresh_rate;
        outputs.push_back(out);
    }
    return outputs;
}

// The SDL display that is `head`, else the one that shows its middle; none where SDL does not
// see it (Xinerama without RandR's outputs).
const SdlOutput* outputShowing(const std::vector<SdlOutput>& outputs, const Rect& head)
{
    const auto same = std::find_if(outputs.begin(), outputs.end(),
                                   [&](const SdlOutput& o) { return o.bounds == head; });
    if (same != outputs.end()) return &*same;
    const int x = (head.left + head.right) / 2;
    const int y = (head.top + head.bottom) / 2;
    const auto found = std::find_if(outputs.begin(), outputs.end(), [&](const SdlOutput& o) {
        return x >= o.bounds.left && x < o.bounds.right && y >= o.bounds.top && y < o.bounds.bottom;
    });
    return found == outputs.end() ? nullptr : &*found;
}

}  // namespace

std::size_t headUnder(const std::vector<Rect>& heads, const Rect& window, std::size_t primary)
{
    std::size_t best = primary < heads.size() ? primary : 0;
    long long most = 0;
    for (std::size_t i = 0; i < heads.size(); ++i) {
        const Rect both = heads[i].intersect(window);
        const long long area = both.empty() ? 0 : 1LL * both.width() * both.height();
        if (area > most) {
            most = area;
            best = i;
        }
    }
    return best;
}

Placement::Placement() = default;

Placement::~Placement()
{
    if (window_) SDL_DestroyWindow(window_);
}

// The screen is a head of the desktop at its current mode (the primary one unless told): those
// of the X screen that DISPLAY names. The mode is never changed.
bool Placement::chooseHead(const Connection& connection, const std::optional<XScreen>& x,
                           std::optional<int> wanted, std::string& whyNot)
{
    const std::vector<SdlOutput> outputs = sdlOutputs();
    const std::vector<Rect>& heads = x->heads;
    const std::size_t primary = x->primary;
    if (heads.empty()) return connection.fail("no display reports a size", whyNot);
    const std::size_t index = wanted ? static_cast<std::size_t>(*wanted) : primary;
    if (index >= heads.size()) {
        whyNot = "cannot use monitor " + std::to_string(index) + " of the display " +
                 connection.displayName() + ": it has " + std::to_string(heads.size()) +
                 (heads.size() == 1 ? " monitor (0)"
                                    : " monitors (0 to " + std::to_string(heads.size() - 1) + ")");
        return false;
    }
    xScreen_ = x->number;
    const SdlOutput* output = takeHead(heads[index], index, outputs);
    scale_ = desktopScale(std::getenv("GDK_SCALE"), x->xftDpi);
    hz_ = output && output->hz > 0 ? output->hz : kDefaultRefreshRate;
    return true;
}

const SdlOutput* Placement::takeHead(const Rect& head, std::size_t index,
                                     const std::vector<SdlOutput>& outputs)
{
    head_ = head;
    headIndex_ = static_cast<int>(index);
    const SdlOutput* output = outputShowing(outputs, head_);
    const bool isOutput = output && output->bounds == head_;
    const Rect work = isOutput ? output->usable.intersect(head_) : Rect{};
    workArea_ = work.empty() ? head_ : work;
    // A window manager makes a window full screen on the output it is on: only where that is
    // this head, and not for a window SDL did not make itself (another X screen than the
    // first); or where the window manager can be told the head (a monitor that RandR's
    // monitor objects define).
    spansHeads_ = !isOutput && window_ && !foreign_ && xWmSpansHeads(window_);
    fullScreenState_ = (isOutput && xScreen_ == 0) || spansHeads_;
    return output;
}

std::uint32_t Placement::windowFlags() const
{
    if (kind_ == Kind::Window) return SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Full screen to the window manager too, so that its panels and taskbars go under the
    // show; where it does not take that, the window still covers the head. The state is asked
    // for without SDL (show()), which would wait for the window manager's answer.
    return SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_ALLOW_HIGHDPI;
}

// --window: the program's screen times the desktop's scale, within the head's work area.
Rect Placement::ordinaryWindow() const { return windowPlace(workArea_, kShowScreen, scale_); }

bool Placement::openWindow(const Connection& connection, const SdlDisplayOptions& options,
                           std::string& whyNot)
{
    foreign_ = options.into.has_value();
    kind_ = foreign_ ? Kind::Fit : options.placement;
    if (foreign_) {
        const std::optional<unsigned long> id =
            options.into->root ? rootTarget(whyNot) : options.into->id;
        if (!id) return false;
        window_ = adoptForeignWindow(*id, whyNot);
        return window_ != nullptr;
    }
    const Rect where = kind_ == Kind::Window ? ordinaryWindow() : head_;
    window_ = createWindowOnScreen(xScreen_, where, windowFlags() | SDL_WINDOW_HIDDEN);
    if (!window_) return connection.fail("window", whyNot);
    // Again, now that the window manager can be asked what it does with the head.
    takeHead(head_, static_cast<std::size_t>(headIndex_), sdlOutputs());
    // A fitted show follows the monitors: it is fitted again to the one it lies on when its own
    // goes.
    if (kind_ == Kind::Fit) watch_ = std::make_unique<XHeadWatch>(xScreen_);
    return true;
}

Size Placement::screenSize() const
{
    return kind_ == Kind::Desktop ? Size{head_.width(), head_.height()} : kShowScreen;
}

bool Placement::switches(const InputEvent& input) const
{
    return !foreign_ && kind_ != Kind::Desktop && switchesFullScreen(input);
}

void Placement::askFullScreen(bool fullScreen)
{
    xAskFullScreen(window_, fullScreen);
    if (fullScreen && spansHeads_) xAskFullScreenHead(window_, headIndex_);
}

void Placement::switchPlacement()
{
    kind_ = kind_ == Kind::Window ? Kind::Fit : Kind::Window;
    if (kind_ == Kind::Window) {
        // Framed first: a window manager may take an undecorated window as large as the
        // monitor for a full-screen one (mutter does), and keep it so.
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowResizable(window_, SDL_TRUE);
        askFullScreen(false);
        SDL_SetWindowAlwaysOnTop(window_, SDL_FALSE);
        // Where it was before it went full screen, or where an ordinary window opens.
        const Rect where = windowed_.empty() ? ordinaryWindow() : windowed_;
        if (xAskPlace(window_, where)) return;
        SDL_SetWindowSize(window_, where.width(), where.height());
        SDL_SetWindowPosition(window_, where.left, where.top);
        return;
    }
    windowed_ = windowRect();
    SDL_SetWindowResizable(window_, SDL_FALSE);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(window_, SDL_TRUE);
    coverHead();
}

void Placement::coverHead()
{
    if (fullScreenAsked() && xWmTakesFullScreen(window_)) {
        // The window manager places it; moving it meanwhile races with the frame it takes
        // away (an X error about a frame that has just gone).
        askFullScreen(true);
        return;
    }
    // Over the head first, so that it covers it also where the window manager does not take
    // the full-screen state.
    SDL_SetWindowPosition(window_, head_.left, head_.top);
    SDL_SetWindowSize(window_, head_.width(), head_.height());
    if (fullScreenAsked()) askFullScreen(true);
}

Rect Placement::windowRect() const
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    return Rect{x, y, x + w, y + h};
}

void Placement::followHeads()
{
    if (!watch_ || kind_ != Kind::Fit) return;
    const std::optional<XHeads> now = watch_->changed();
    if (!now) return;
    const std::size_t index = headUnder(now->heads, windowRect(), now->primary);
    if (now->heads[index] == head_ && static_cast<int>(index) == headIndex_) return;
    const bool wasFullScreen = fullScreenAsked() && xWmTakesFullScreen(window_);
    takeHead(now->heads[index], index, sdlOutputs());
    if (wasFullScreen && !spansHeads_) {
        // Out of full screen, where the window manager keeps a full-screen window on its
        // output, so that it can move.
        askFullScreen(false);
        if (!xAskPlace(window_, head_)) SDL_SetWindowPosition(window_, head_.left, head_.top);
    }
    coverHead();
}

void Placement::show(const WindowInfo& info)
{
    if (foreign_) return;
    SDL_SetWindowTitle(window_, info.title.c_str());
    if (const Surface* icon = info.icon32 ? info.icon32 : info.icon16; icon && !icon->empty()) {
        // SDL copies the pixels; the surface only borrows them for the call.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(icon->bytes().data()), icon->width(), icon->height(), 32,
            static_cast<int>(icon->stride()), SDL_PIXELFORMAT_RGB888);
        if (s) {
            SDL_SetWindowIcon(window_, s);
            SDL_FreeSurface(s);
        }
    }
    // An ordinary window stays one, whatever the program asks.
    if (kind_ != Kind::Window)
        SDL_SetWindowAlwaysOnTop(window_, info.topmost ? SDL_TRUE : SDL_FALSE);
    // After SDL's last word on the unmapped window's state, which would drop it.
    if (fullScreenAsked()) xSetMappedFullScreen(window_, true);
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    if (spansHeads_ && fullScreenAsked()) xAskFullScreenHead(window_, headIndex_);
}

void Placement::hide()
{
    if (!foreign_) SDL_HideWindow(window_);
}

}  // namespace gfx::sdl
