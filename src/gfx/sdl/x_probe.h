// The SDL display's start-up. The X server that DISPLAY names is asked directly, before SDL
// is, what it offers (the screen DISPLAY names, its depth, its heads) or why it cannot be used,
// so that a failure says which display and why; and the start-up neither waits for ever on a
// server that does not answer nor ignores SIGINT and SIGTERM. Knows X (xcb), not SDL.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/pixels/surface.h"
#include "gfx/system/stderr_redirect.h"

namespace gfx::sdl {

// How long the display's start-up may take before the server counts as not answering.
constexpr unsigned kAnswerSeconds = 10;

// What the X server that DISPLAY names offers the show.
struct XScreen {
    std::string display;      // DISPLAY as given, for messages
    int number = 0;           // the X screen that DISPLAY names (0 when it names none)
    int depth = 0;            // bits per pixel of that screen's root window
    std::vector<Rect> heads;  // its monitors in root coordinates; the whole screen when none
    std::size_t primary = 0;  // the one the desktop calls primary (the first when none is)
    // The probe's connection, to be dropped once SDL has its own: a server whose last client
    // leaves resets, and refuses the connections that come in meanwhile.
    std::shared_ptr<void> connection;
};

// Whether SDL would try X11 here: DISPLAY is set and SDL_VIDEODRIVER, if set, names x11.
[[nodiscard]] bool x11Wanted();

// Connects to the server that DISPLAY names and reads what it offers; nullopt, with the reason
// in one line, when it cannot be used: a DISPLAY that is no display name, no server, a socket
// that nobody listens on, a refused authorisation, no free descriptor, a screen it does not
// have, a depth the show cannot draw in. Throws std::bad_alloc when memory runs out.
[[nodiscard]] std::optional<XScreen> probeX(std::string& whyNot);

// For its lifetime (the display's start-up): SIGINT and SIGTERM end the program as their
// default actions do (unless they are ignored), and a start-up that has not ended within
// kAnswerSeconds ends the program with the line "<program>: the display D does not answer" and
// status 1. The handlers that were there before (SDL's) are put back afterwards.
class StartupWatch {
public:
    explicit StartupWatch(const std::string& display);
    ~StartupWatch();
    StartupWatch(const StartupWatch&) = delete;
    StartupWatch& operator=(const StartupWatch&) = delete;
};

// Runs `what` with descriptor 2 on /dev/null (the client libraries print their own complaints
// while SDL probes for a desktop); the start-up watch still writes to the real stderr.
template <typename F>
auto withStderrSilenced(F&& what)
{
    const StderrRedirect silenced;
    return what();
}

}  // namespace gfx::sdl
