#include "gfx/sdl/connection.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "gfx/sdl/foreign_window.h"
#include "gfx/sdl/quit_signals.h"
#include "gfx/sdl/session_bus.h"
#include "gfx/system/startup_watch.h"

namespace gfx::sdl {
namespace {

bool set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Why SDL's video did not start where X was not asked: DISPLAY is not set, or SDL_VIDEODRIVER
// asks for another driver than x11. Names the driver asked for and the display it was to reach.
std::string notStartedWithoutX(const std::string& why)
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || !*driver)
        return std::string("cannot open the display: DISPLAY is not set") +
               (set("WAYLAND_DISPLAY") ? "" : ", nor WAYLAND_DISPLAY") + " (" + why + ")";
    const char* display = std::getenv("DISPLAY");
    std::string where;
    if (display && *display) where = std::string(" ") + display;
    const std::string unset = where.empty() ? ", and DISPLAY is not set" : "";
    // A value from outside, echoed short whatever its length.
    constexpr std::size_t kEchoed = 200;
    const std::string_view asked = driver;
    const std::string shown = asked.size() > kEchoed
                                  ? std::string(asked.substr(0, kEchoed)) + "\u2026"
                                  : std::string(asked);
    return "cannot open the display" + where + ": SDL_VIDEODRIVER asks for \"" + shown + "\"" +
           unset + " (" + why.substr(0, kEchoed) + ")";
}

}  // namespace

std::string sdlError()
{
    const std::string error = SDL_GetError();
    if (error == "Out of memory") throw std::bad_alloc();
    return error;
}

Connection::~Connection()
{
    if (started_) SDL_Quit();
}

void Connection::setHints() const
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
    // X only: the show opens Wayland itself (gfx/wayland); the user's SDL_VIDEODRIVER still
    // wins, and a driver other than x11 is refused once started.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // A hack never asks the desktop to keep the screen on, whatever the environment says: the
    // daemon's session helper would take it for a player and switch the saver off.
    if (foreign_) SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", SDL_HINT_OVERRIDE);
    startNoSessionBus();
}

bool Connection::startEvents(bool foreign, std::string& whyNot)
{
    foreign_ = foreign;
    // Before SDL's events, which take SIGTERM only where nobody else has.
    if (foreign_) endAtOnceOnSigterm();
    setHints();
    // SDL's events first, which installs its SIGINT and SIGTERM handlers; the start-up watch
    // sets them aside until the display is open.
    started_ = true;  // SDL_Quit is due even after a failed SDL_Init
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        whyNot = "cannot start SDL's events: " + sdlError();
        return false;
    }
    noteSignalsThatQuit();
    return true;
}

const char* Connection::displayToWatch()
{
    const char* displayEnv = std::getenv("DISPLAY");
    return displayEnv && *displayEnv ? displayEnv : "(none: DISPLAY is not set)";
}

// X11 where the probe found a usable server.
bool Connection::startVideo(std::optional<XScreen>& x, std::string& whyNot)
{
    if (x11Wanted()) {
        x = probeX(whyNot);
        if (!x) return false;
    }
    if (foreign_ && !x) {
        whyNot = "cannot draw into an X window: DISPLAY is not set";
        return false;
    }
    if (!initVideo(x, whyNot)) return false;

    // Without a desktop SDL settles for its offscreen driver, which shows nothing to anyone; a
    // Wayland compositor is the show's own display's to open.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    if (name != "x11" || !x) {
        whyNot =
            "cannot open the display: SDL's video driver \"" + std::string(name) + "\" is not X's";
        return false;
    }
    displayName_ = x->display;
    if (xErrors_) xErrors_->takeBack();
    return true;
}

bool Connection::initVideo(std::optional<XScreen>& x, std::string& whyNot)
{
    if (x) xErrors_.emplace(foreign_);
    const bool ok = withStderrSilenced([] { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; });
    const int initErrno = errno;
    if (x) x->connection.reset();
    if (ok) return true;
    std::string why = sdlError();
    if (initErrno == EMFILE || initErrno == ENFILE) why = std::strerror(initErrno);
    if (x)
        whyNot = "cannot open the display " + x->display + ": " + why;
    else
        whyNot = notStartedWithoutX(why);
    return false;
}

bool Connection::fail(std::string_view what, std::string& whyNot) const
{
    const std::string error = sdlError();
    whyNot = "cannot open the display " + displayName_ + ": " + std::string(what) + ": " + error;
    return false;
}

}  // namespace gfx::sdl
