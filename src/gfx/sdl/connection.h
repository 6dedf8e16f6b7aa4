// SDL's start on a desktop and its end: the hints the show needs, SDL's events, then its video
// on X11 where the probe found a usable server, and no other driver (Wayland is the show's own
// display's); the X error handlers from before the video starts until after SDL_Quit.
// Also the one-line reason when a step of the display's opening fails, naming the display.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gfx/sdl/x_errors.h"
#include "gfx/sdl/x_probe.h"

namespace gfx::sdl {

class Connection {
public:
    Connection() = default;
    // SDL_Quit, once, when anything of SDL was started; the X handlers go after it.
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The hints, then SDL's events (which puts SDL's handlers on SIGINT and SIGTERM, noted for
    // the entry point). `foreign`: the show draws into a window that is not its own (a hack).
    bool startEvents(bool foreign, std::string& whyNot);
    // SDL's video on X11 where the server that DISPLAY names can be used (what it offers in
    // `x`); refused where SDL settles for another driver.
    bool startVideo(std::optional<XScreen>& x, std::string& whyNot);

    // The display the start-up watch names should it not answer.
    [[nodiscard]] static const char* displayToWatch();
    // For messages: DISPLAY.
    [[nodiscard]] const std::string& displayName() const { return displayName_; }
    // A failed step of the display's opening, with SDL's reason: always false.
    bool fail(std::string_view what, std::string& whyNot) const;

private:
    void setHints() const;
    bool initVideo(std::optional<XScreen>& x, std::string& whyNot);

    std::optional<XErrorHandling> xErrors_;  // from before SDL's video until after SDL_Quit
    bool started_ = false;
    bool foreign_ = false;
    std::string displayName_;
};

// SDL's error as a string; its "Out of memory" throws std::bad_alloc, as memory running out
// does anywhere else in the program.
[[nodiscard]] std::string sdlError();

}  // namespace gfx::sdl
