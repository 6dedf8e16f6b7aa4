// The real screen through SDL2: a borderless topmost full-screen window over a head of the
// desktop (or an ordinary window), the program's screen presented into the window's pixels or
// through SDL's renderer, scaled where it is 800x600 on another size, presents paced to the
// display's frame rate, keys translated to virtual-key codes (F11 and Alt+Enter switch between
// window and full screen where an option placed the show), and the platform's message box
// shown as a layer over the screen.
#include "gfx/sdl/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <new>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "gfx/box/modal_loop.h"
#include "gfx/display/frame_rate.h"
#include "gfx/display/pass_pacer.h"
#include "gfx/pixels/scaler.h"
#include "gfx/sdl/foreign_window.h"
#include "gfx/sdl/keys.h"
#include "gfx/sdl/present.h"
#include "gfx/sdl/quit_signals.h"
#include "gfx/sdl/session_bus.h"
#include "gfx/sdl/startup_watch.h"
#include "gfx/sdl/texture_present.h"
#include "gfx/sdl/window_place.h"
#include "gfx/sdl/x_errors.h"
#include "gfx/sdl/x_probe.h"
#include "gfx/sdl/x_window.h"

namespace gfx {

namespace {

class SdlDisplay;

class SdlClock final : public Clock {
public:
    explicit SdlClock(SdlDisplay& display) : display_(display) {}
    [[nodiscard]] std::uint64_t nowMs() const override
    {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - start_)
                                              .count());
    }
    void sleep(std::uint32_t ms) override;
    [[nodiscard]] std::int64_t wallTime() const override { return ::time(nullptr); }

private:
    SdlDisplay& display_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class SdlDisplay final : public Display, private BoxHost {
public:
    SdlDisplay() = default;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;
    ~SdlDisplay() override;

    bool open(const SdlDisplayOptions& options, std::string& whyNot);
    // No window: a screen of `size` shown through `presenter` alone.
    void presentThrough(std::unique_ptr<sdl::Presenter> presenter, Size size,
                        SdlPresentStats* stats);
    using Placement = SdlDisplayOptions::Placement;

    [[nodiscard]] Size screenSize() const override { return screen_.size(); }
    Surface& screen() override { return screen_; }
    ChangedRows* screenChanges() override { return &changes_; }
    // Never more often than the display shows frames: one asked for sooner is left to the
    // next frame, which the idle passes and the waits (woken for it) bring.
    void present() override;
    [[nodiscard]] int refreshRate() const override { return hz_; }
    void idle() override;
    [[nodiscard]] std::uint32_t msUntilFrame() const override;
    bool pollInput(InputEvent& out) override;
    void waitInput(std::uint32_t maxMs) override;
    BoxAnswer messageBox(const BoxRequest& request) override;
    void showCursor(bool shown) override
    {
        if (!foreign_) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    }
    void windowShown(const WindowInfo& info) override;
    void windowDestroyed() override;
    Clock& clock() override { return clock_; }

private:
    friend class SdlClock;
    // The steps of open().
    void setHints() const;
    bool startVideo(std::optional<sdl::XScreen>& x, std::string& whyNot);
    bool initVideo(std::optional<sdl::XScreen>& x, std::string& whyNot);
    bool chooseHead(const std::optional<sdl::XScreen>& x, std::optional<int> wanted,
                    std::string& whyNot);
    void startPacing(int hz);
    bool openWindow(const SdlDisplayOptions& options, std::string& whyNot);
    bool openPresenter(std::string& whyNot);
    // A failed step of the display's opening, with SDL's reason.
    bool fail(std::string_view what, std::string& whyNot) const;

    // Where the window goes: over the head, full screen where the window manager is asked for
    // that, or an ordinary window.
    [[nodiscard]] Uint32 windowFlags() const;
    [[nodiscard]] Rect ordinaryWindow() const;
    [[nodiscard]] bool fullScreenAsked() const
    {
        return fullScreenState_ && placement_ != Placement::Window;
    }
    // F11 and Alt+Enter (not repeated), where an option placed the show: window <-> full screen.
    [[nodiscard]] bool switchesPlacement(const InputEvent& input) const;
    void switchPlacement();

    void service();
    void serviceNextCall() { pacer_.readNext(); }
    void presentNow();
    // A key was handed out and the program has drawn since: show that at once.
    void showKeyOnceDrawn()
    {
        if (keyAwaitsDrawing_ && changes_.any()) presentNow();
    }
    // Sleeps and waits that show what was drawn at the display's next frame within them.
    void sleepShowingFrames(std::uint32_t ms);
    void sleepWatchingWindow(std::chrono::microseconds wait);
    [[nodiscard]] bool frameDueWithin(std::uint64_t deadline) const
    {
        return changes_.any() && nextPresent_ < deadline;
    }
    void pump();
    void take(const SDL_Event& event);
    // The size the picture appears at in the window's pixels.
    [[nodiscard]] Size shownSize() const;
    // The message box's modal loop.
    void showBox(const ModalBox* box) override;
    InputEvent nextBoxEvent() override;
    void passOn(const InputEvent& event) override { queue_.push_back(event); }
    // The input an SDL event stands for, in the program's screen pixels; an expose repaints.
    std::optional<InputEvent> translate(const SDL_Event& event);
    // The foreign window's owner has destroyed it (as `event`, or an X error, says): once, a
    // close request, and the show is over as after a window-manager close.
    std::optional<InputEvent> closeOnceWindowGone(const SDL_Event* event = nullptr);

    std::optional<sdl::XErrorHandling> xErrors_;  // from before SDL's video until after SDL_Quit
    bool initialised_ = false;
    bool onX_ = false;         // SDL's x11 driver on the server the probe asked
    std::string displayName_;  // for messages: DISPLAY, or "Wayland"
    std::string whyNotX_;      // why X could not be used, where Wayland was tried instead
    int xScreen_ = 0;          // the X screen of the window
    Rect head_;                // the head of the desktop the show is on
    Rect workArea_;            // the part of it that panels leave free
    int scale_ = 1;            // the desktop's scale for ordinary windows
    bool fullScreenState_ =
        false;  // the window manager can be asked to make the window full screen
    Placement placement_ = Placement::Desktop;
    bool foreign_ = false;     // drawing into a window that is not ours, scaled as --fit
    bool closeAsked_ = false;  // the foreign window went: one close request
    SdlPresentStats* stats_ = nullptr;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<sdl::Presenter> presenter_;
    Surface screen_;
    ChangedRows changes_;    // of screen_, since the last present
    bool boxShown_ = false;  // the last present showed a box over the screen
    std::deque<InputEvent> queue_;
    SdlClock clock_{*this};
    BoxOverlay overlay_;                    // the open box, over the screen
    std::unique_ptr<FrameRate> frameRate_;  // --fps

    // Pacing, in performance-counter ticks.
    int hz_ = 60;  // the head's frames a second
    std::uint64_t frameTicks_ = 0;
    std::uint64_t pumpTicks_ = 0;
    std::uint64_t nextPresent_ = 0;
    std::uint64_t nextPump_ = 0;
    PassPacer pacer_;  // which passes read the clock
    // A key was handed out and nothing has been drawn since: the first drawing is shown at
    // once rather than at the next frame, so that a press shows as soon as it is answered.
    bool keyAwaitsDrawing_ = false;
};

void SdlClock::sleep(std::uint32_t ms)
{
    display_.sleepShowingFrames(ms);
    display_.serviceNextCall();
}

void SdlDisplay::sleepShowingFrames(std::uint32_t ms)
{
    showKeyOnceDrawn();
    const std::uint64_t deadline = SDL_GetPerformanceCounter() + std::uint64_t{ms} * pumpTicks_;
    for (;;) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        if (now >= deadline || closeAsked_) return;
        const std::uint64_t until =
            frameDueWithin(deadline) ? std::max(now, nextPresent_) : deadline;
        const auto part = static_cast<std::uint32_t>((until - now + pumpTicks_ - 1) / pumpTicks_);
        if (part > 0) {
            const std::chrono::microseconds wait((until - now) * 1000 / pumpTicks_);
            if (foreign_)
                sleepWatchingWindow(wait);
            else
                std::this_thread::sleep_for(wait);
        }
        if (until != deadline) presentNow();
    }
}

// The window's owner may take it away during a step's sleep (screen 7 sleeps a second): the
// sleep ends then, and the close request it leaves ends the show right after the step.
void SdlDisplay::sleepWatchingWindow(std::chrono::microseconds wait)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!closeAsked_) {
        const auto left =
            std::chrono::ceil<std::chrono::microseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (sdl::awaitForeignWindowEvent(left)) pump();
    }
}

SdlDisplay::~SdlDisplay()
{
    presenter_.reset();  // before SDL goes
    if (window_) SDL_DestroyWindow(window_);
    if (initialised_) SDL_Quit();
}

// SDL's "Out of memory" is memory running out, as anywhere else in the program.
[[nodiscard]] std::string sdlError()
{
    const std::string error = SDL_GetError();
    if (error == "Out of memory") throw std::bad_alloc();
    return error;
}

// SDL's software renderer says only that no driver matched when it could not have the window's
// framebuffer; when there is no room for one, it is memory that ran out.
void throwIfNoRoomFor(std::size_t bytes)
{
    void* volatile block = std::malloc(bytes);
    if (!block) throw std::bad_alloc();
    std::free(block);
}

Rect rectOf(const SDL_Rect& r) { return Rect{r.x, r.y, r.x + r.w, r.y + r.h}; }

// One of SDL's displays: where it is, the part of it that panels leave free, its refresh rate
// (0 where it says none: Xvfb).
struct SdlOutput {
    Rect bounds;
    Rect usable;
    int hz = 0;
};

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

constexpr int kDefaultHz = 60;

void SdlDisplay::setHints() const
{
    // One close request per window-manager close: without this SDL adds a quit event of its
    // own after the close of its last window.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // The window's own pixels with no GPU between, where the driver has them (X11): with this
    // on, SDL would present them through OpenGL (Mesa's software one here, some 90 MB and 10 ms
    // a present).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The show covers the screen as the original's topmost window did, also while another
    // window has the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SDL may pick a DirectColor visual, whose frame some window managers (mutter) draw black.
    // Read from the environment, where the user's own setting wins.
    ::setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", 0);
    // Only drivers that reach a person's screen; the user's SDL_VIDEODRIVER still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    // A hack never asks the desktop to keep the screen on, whatever the environment says: the
    // daemon's session helper would take it for a player and switch the saver off.
    if (foreign_) SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", SDL_HINT_OVERRIDE);
    sdl::startNoSessionBus();
}

bool SdlDisplay::open(const SdlDisplayOptions& options, std::string& whyNot)
{
    foreign_ = options.into.has_value();
    placement_ = foreign_ ? Placement::Fit : options.placement;
    stats_ = options.stats;
    if (options.frameRate) frameRate_ = std::make_unique<FrameRate>();
    // Before SDL's events, which take SIGTERM only where nobody else has.
    if (foreign_) sdl::endAtOnceOnSigterm();
    setHints();

    // SDL's events first, which installs its SIGINT and SIGTERM handlers; the watch sets them
    // aside until the display is open.
    initialised_ = true;  // SDL_Quit is due even after a failed SDL_Init
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        whyNot = "cannot start SDL's events: " + sdlError();
        return false;
    }
    sdl::noteSignalsThatQuit();
    const char* displayEnv = std::getenv("DISPLAY");
    const char* waylandEnv = std::getenv("WAYLAND_DISPLAY");
    const sdl::StartupWatch watch(displayEnv && *displayEnv ? displayEnv
                                  : waylandEnv              ? waylandEnv
                                                            : "wayland-0");
    // A hack the daemon ends while it starts still ends as a hack does (the watch puts the
    // handler back afterwards, as it found it).
    if (foreign_) sdl::endAtOnceOnSigterm();

    std::optional<sdl::XScreen> x;
    if (!startVideo(x, whyNot) || !chooseHead(x, options.head, whyNot)) return false;
    if (!openWindow(options, whyNot) || !openPresenter(whyNot)) return false;
    if (foreign_ && options.into->root && options.place)
        *options.place = sdl::placeAmongMonitors(x->heads, x->number);
    // The program's screen: the head's size as the original had it, or 800x600 shown scaled.
    screen_ = placement_ == Placement::Desktop
                  ? Surface(head_.width(), head_.height(), PixelFormat::Xrgb32)
                  : Surface(kShowScreen.width, kShowScreen.height, PixelFormat::Xrgb32);
    changes_ = ChangedRows(screen_.height());
    SDL_StopTextInput();
    return true;
}

void SdlDisplay::presentThrough(std::unique_ptr<sdl::Presenter> presenter, Size size,
                                SdlPresentStats* stats)
{
    presenter_ = std::move(presenter);
    stats_ = stats;
    screen_ = Surface(size.width, size.height, PixelFormat::Xrgb32);
    changes_ = ChangedRows(screen_.height());
}

// X11 where the probe found a usable server; else Wayland where there is one, the X reason
// kept for the message should that fail too.
bool SdlDisplay::startVideo(std::optional<sdl::XScreen>& x, std::string& whyNot)
{
    if (sdl::x11Wanted()) {
        x = sdl::probeX(whyNotX_);
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (x) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        } else if (wayland && *wayland && !foreign_) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
        } else {
            whyNot = whyNotX_;
            return false;
        }
    }
    if (foreign_ && !x) {
        whyNot = "cannot draw into an X window: DISPLAY is not set";
        return false;
    }
    if (!initVideo(x, whyNot)) return false;

    // Without a desktop SDL settles for its offscreen driver, which shows nothing to anyone.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    if (name != "x11" && name != "wayland") {
        whyNot = "cannot open the display: SDL's video driver \"" + std::string(name) +
                 "\" reaches no screen";
        return false;
    }
    onX_ = name == "x11" && x;
    displayName_ = onX_ ? x->display : std::string("Wayland");
    if (xErrors_) xErrors_->takeBack();
    return true;
}

bool SdlDisplay::initVideo(std::optional<sdl::XScreen>& x, std::string& whyNot)
{
    if (x) xErrors_.emplace(foreign_);
    const bool ok = sdl::withStderrSilenced([] { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; });
    const int initErrno = errno;
    if (x) x->connection.reset();
    if (ok) return true;
    std::string why = sdlError();
    if (initErrno == EMFILE || initErrno == ENFILE) why = std::strerror(initErrno);
    if (!whyNotX_.empty())
        whyNot = whyNotX_ + "; and no Wayland display (" + why + ")";
    else if (x)
        whyNot = "cannot open the display " + x->display + ": " + why;
    else
        whyNot = "cannot open the display: DISPLAY is not set, and there is no Wayland display (" +
                 why + ")";
    return false;
}

// The screen is a head of the desktop at its current mode (the primary one unless told): those
// of the X screen that DISPLAY names, or SDL's displays (Wayland). The mode is never changed.
bool SdlDisplay::chooseHead(const std::optional<sdl::XScreen>& x, std::optional<int> wanted,
                            std::string& whyNot)
{
    const std::vector<SdlOutput> outputs = sdlOutputs();
    std::vector<Rect> heads;
    std::size_t primary = 0;
    if (onX_) {
        heads = x->heads;
        primary = x->primary;
    } else {
        for (const SdlOutput& o : outputs) heads.push_back(o.bounds);
    }
    if (heads.empty()) return fail("no display reports a size", whyNot);
    const std::size_t index = wanted ? static_cast<std::size_t>(*wanted) : primary;
    if (index >= heads.size()) {
        whyNot = "cannot use head " + std::to_string(index) + " of the display " + displayName_ +
                 ": it has " + std::to_string(heads.size()) +
                 (heads.size() == 1 ? " head (0)"
                                    : " heads (0 to " + std::to_string(heads.size() - 1) + ")");
        return false;
    }
    head_ = heads[index];
    xScreen_ = onX_ ? x->number : 0;
    const SdlOutput* output = outputShowing(outputs, head_);
    const bool isHead = output && output->bounds == head_;
    const Rect work = isHead ? output->usable.intersect(head_) : Rect{};
    workArea_ = work.empty() ? head_ : work;
    // SDL makes a window full screen on the display it is on: only where that is this head,
    // and not for a window it did not make itself (another X screen than the first).
    fullScreenState_ = isHead && xScreen_ == 0;
    // The compositor scales a Wayland window itself (SDL_WINDOW_ALLOW_HIGHDPI).
    scale_ = onX_ ? sdl::desktopScale(std::getenv("GDK_SCALE"), x->xftDpi) : 1;
    startPacing(output && output->hz > 0 ? output->hz : kDefaultHz);
    return true;
}

void SdlDisplay::startPacing(int hz)
{
    hz_ = hz;
    const std::uint64_t freq = SDL_GetPerformanceFrequency();
    frameTicks_ = freq / static_cast<std::uint64_t>(hz_);
    pumpTicks_ = freq / 1000;
    const std::uint64_t now = SDL_GetPerformanceCounter();
    pacer_.start(now, pumpTicks_);
    nextPresent_ = now + frameTicks_;
    nextPump_ = now + pumpTicks_;
}

Uint32 SdlDisplay::windowFlags() const
{
    if (placement_ == Placement::Window) return SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Full screen to the window manager too, so that its panels and taskbars go under the
    // show; where it does not take that, the window still covers the head.
    return SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_ALLOW_HIGHDPI |
           (fullScreenAsked() ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// --window: the program's screen times the desktop's scale, within the head's work area.
Rect SdlDisplay::ordinaryWindow() const { return sdl::windowPlace(workArea_, kShowScreen, scale_); }

// Hidden until the program shows its window.
bool SdlDisplay::openWindow(const SdlDisplayOptions& options, std::string& whyNot)
{
    if (foreign_) {
        const std::optional<unsigned long> id =
            options.into->root ? sdl::rootTarget(whyNot) : options.into->id;
        if (!id) return false;
        window_ = sdl::adoptForeignWindow(*id, whyNot);
        return window_ != nullptr;
    }
    const Rect where = placement_ == Placement::Window ? ordinaryWindow() : head_;
    window_ = sdl::createWindowOnScreen(xScreen_, where, windowFlags() | SDL_WINDOW_HIDDEN);
    return window_ ? true : fail("window", whyNot);
}

// The window's own pixels where the driver has them (X11): the picture is scaled straight into
// them, and only what changed is sent. Wayland has none: a texture through SDL's renderer.
bool SdlDisplay::openPresenter(std::string& whyNot)
{
    if (!onX_) {
        std::string why;
        presenter_ = sdl::TexturePresenter::open(window_, why);
        if (presenter_) return true;
        SDL_SetError("%s", why.c_str());
        return fail("the renderer", whyNot);
    }
    if (!SDL_GetWindowSurface(window_)) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        throwIfNoRoomFor(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        return fail("the window's pixels", whyNot);
    }
    presenter_ = std::make_unique<sdl::WindowPresenter>(window_);
    return true;
}

bool SdlDisplay::fail(std::string_view what, std::string& whyNot) const
{
    const std::string error = sdlError();
    if (!whyNotX_.empty())
        whyNot = whyNotX_ + "; and on Wayland, " + std::string(what) + ": " + error;
    else
        whyNot =
            "cannot open the display " + displayName_ + ": " + std::string(what) + ": " + error;
    return false;
}

bool SdlDisplay::switchesPlacement(const InputEvent& input) const
{
    return !foreign_ && placement_ != Placement::Desktop && sdl::switchesFullScreen(input);
}

void SdlDisplay::switchPlacement()
{
    placement_ = placement_ == Placement::Window ? Placement::Fit : Placement::Window;
    if (placement_ == Placement::Window) {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowAlwaysOnTop(window_, SDL_FALSE);
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowResizable(window_, SDL_TRUE);
        const Rect where = ordinaryWindow();
        SDL_SetWindowSize(window_, where.width(), where.height());
        SDL_SetWindowPosition(window_, where.left, where.top);
        return;
    }
    SDL_SetWindowResizable(window_, SDL_FALSE);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(window_, SDL_TRUE);
    // Over the head first, so that it covers it also where the window manager does not take
    // the full-screen state.
    SDL_SetWindowPosition(window_, head_.left, head_.top);
    SDL_SetWindowSize(window_, head_.width(), head_.height());
    if (fullScreenAsked()) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

Size SdlDisplay::shownSize() const
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    const Rect fit = fitRect(screen_.size(), Size{w, h});
    return {fit.width(), fit.height()};
}

void SdlDisplay::present()
{
    if (SDL_GetPerformanceCounter() >= nextPresent_) presentNow();
}

void SdlDisplay::presentNow()
{
    if (changes_.any()) keyAwaitsDrawing_ = false;  // the drawing after a key is shown now
    if (frameRate_) frameRate_->tick(clock_.nowMs());
    // What the window shows, before it is scaled to it: the screen, with the open box over it.
    // A box, or one that has just gone, changes more than the drawing calls marked: all of the
    // window then.
    const Surface& seen = overlay_.over(screen_);
    const bool whole = &seen != &screen_ || boxShown_;
    boxShown_ = &seen != &screen_;
    // --fps: the frame rate over both, its rows marked when it changes.
    const Surface& shown = frameRate_ ? frameRate_->over(seen, shownSize(), &changes_) : seen;
    const bool shownNow = !presenter_ || presenter_->present(shown, whole ? nullptr : &changes_);
    if (whole) changes_.clear();
    nextPresent_ = SDL_GetPerformanceCounter() + frameTicks_;
    if (!shownNow) {
        // The window did not take it (its pixels lost, a lock or texture refused): nothing of
        // it counts as shown, and all of the picture is left for the next frame to try again.
        presenter_->invalidate();
        changes_.markAll();
        return;
    }
    if (frameRate_) frameRate_->countPresent();
    if (stats_) {
        ++stats_->presents;
        stats_->sent = presenter_ ? presenter_->sent() : 0;
    }
}

void SdlDisplay::idle()
{
    showKeyOnceDrawn();
    if (frameRate_) frameRate_->countPass();
    if (pacer_.tick()) service();
}

// The timed part of an idle pass: present when a frame is due, pump SDL every millisecond.
void SdlDisplay::service()
{
    const std::uint64_t now = SDL_GetPerformanceCounter();
    pacer_.read(now);

    if (now >= nextPump_) {
        pump();
        nextPump_ = now + pumpTicks_;
    }
    if (now >= nextPresent_) {
        // Keep to the frame rate on average, but never try to catch up on missed frames.
        const std::uint64_t due = nextPresent_;
        present();
        if (now - due < frameTicks_) nextPresent_ = due + frameTicks_;
    }
}

void SdlDisplay::pump()
{
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) take(event);
    if (const auto close = closeOnceWindowGone()) queue_.push_back(*close);
}

std::optional<InputEvent> SdlDisplay::closeOnceWindowGone(const SDL_Event* event)
{
    if (!foreign_ || closeAsked_ || !sdl::foreignWindowGone(event)) return std::nullopt;
    closeAsked_ = true;
    return InputEvent{.kind = InputKind::Close};
}

std::optional<InputEvent> SdlDisplay::translate(const SDL_Event& event)
{
    if (foreign_ && sdl::foreignWindowGone(&event)) return std::nullopt;  // pump() says so
    if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        if (presenter_) presenter_->invalidate();
        presentNow();
        return std::nullopt;
    }
    std::optional<InputEvent> input = sdl::translateEvent(event);
    if (input && switchesPlacement(*input)) {
        switchPlacement();
        return std::nullopt;
    }
    if (input && (input->kind == InputKind::LButtonDown || input->kind == InputKind::LButtonUp) &&
        presenter_) {
        // Window positions to the program's screen.
        std::tie(input->x, input->y) = presenter_->toPicture(input->x, input->y);
    }
    return input;
}

void SdlDisplay::take(const SDL_Event& event)
{
    if (auto input = translate(event)) queue_.push_back(*input);
}

bool SdlDisplay::pollInput(InputEvent& out)
{
    if (queue_.empty()) {
        // Cheap when nothing is due; the loop calls this on every pass.
        if (pacer_.tick()) service();
        if (queue_.empty()) return false;
    }
    out = queue_.front();
    queue_.pop_front();
    if (out.kind == InputKind::KeyDown) {
        // What was drawn before the key is shown now, so that the next drawing is the key's.
        if (changes_.any()) presentNow();
        keyAwaitsDrawing_ = true;
    }
    pacer_.relearn();
    return true;
}

std::uint32_t SdlDisplay::msUntilFrame() const
{
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (now >= nextPresent_) return 0;
    return static_cast<std::uint32_t>((nextPresent_ - now + pumpTicks_ - 1) /
                                      pumpTicks_);  // pumpTicks_: 1 ms
}

void SdlDisplay::waitInput(std::uint32_t maxMs)
{
    showKeyOnceDrawn();
    pump();
    const bool endless = maxMs == UINT32_MAX;
    const std::uint64_t deadline =
        endless ? UINT64_MAX : SDL_GetPerformanceCounter() + std::uint64_t{maxMs} * pumpTicks_;
    // Woken at the display's next frame within the wait, if something is left to show then.
    while (queue_.empty()) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        if (now >= deadline) break;
        const bool frame = frameDueWithin(deadline);
        const std::uint64_t until = frame ? std::max(now, nextPresent_) : deadline;
        const int timeout = !frame && endless
                                ? -1
                                : static_cast<int>(std::min<std::uint64_t>(
                                      (until - now + pumpTicks_ - 1) / pumpTicks_, INT_MAX));
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout) == 1) {
            take(event);
            break;
        }
        if (frame && SDL_GetPerformanceCounter() >= nextPresent_) presentNow();
    }
    pump();
    serviceNextCall();
}

BoxAnswer SdlDisplay::messageBox(const BoxRequest& request)
{
    // Keys pressed before the box opened are the program's; those pressed while it is open
    // are the box's. A close request already there ends the program before anyone could
    // answer the box.
    pump();
    const auto closing = [](const InputEvent& e) { return e.kind == InputKind::Close; };
    if (std::any_of(queue_.begin(), queue_.end(), closing)) return BoxAnswer::Ok;
    const BoxAnswer answer = runModalBox(request, screen_.size(), *this);
    nextPump_ = SDL_GetPerformanceCounter() + pumpTicks_;
    serviceNextCall();
    return answer;
}

void SdlDisplay::showBox(const ModalBox* box)
{
    overlay_.show(box);
    presentNow();
}

// The box waits for its input in slices of this length, so that SDL pumps its events (a
// signal's quit among them) at least this often; only an event ends the box.
constexpr int kBoxWaitSliceMs = 250;

InputEvent SdlDisplay::nextBoxEvent()
{
    for (;;) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, kBoxWaitSliceMs) != 1) continue;
        if (const auto close = closeOnceWindowGone(&event)) return *close;
        if (const auto input = translate(event)) return *input;
    }
}

void SdlDisplay::windowShown(const WindowInfo& info)
{
    if (foreign_) {
        // The window is its owner's: its title, icon, stacking and mapping stay as they are.
        presentNow();
        return;
    }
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
    if (placement_ != Placement::Window)
        SDL_SetWindowAlwaysOnTop(window_, info.topmost ? SDL_TRUE : SDL_FALSE);
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    presentNow();
}

void SdlDisplay::windowDestroyed()
{
    if (foreign_) return;
    SDL_HideWindow(window_);
}

}  // namespace

std::unique_ptr<Display> sdlDisplayPresentingThrough(std::unique_ptr<sdl::Presenter> presenter,
                                                     Size size, SdlPresentStats* stats)
{
    auto display = std::make_unique<SdlDisplay>();
    display->presentThrough(std::move(presenter), size, stats);
    return display;
}

std::unique_ptr<Display> openSdlDisplay(std::string& whyNot, const SdlDisplayOptions& options)
{
    auto display = std::make_unique<SdlDisplay>();
    if (!display->open(options, whyNot)) return nullptr;
    return display;
}

}  // namespace gfx
