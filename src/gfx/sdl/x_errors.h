// The X error handlers of the process (Xlib keeps one of each kind) while the SDL display lives,
// one owner for all it meets:
//  - an error that says a window or drawable is not there (BadWindow, BadDrawable) about the
//    foreign window, or about another (a window above it) once the foreign window is gone: its
//    owner destroyed it, which is how such a window ends; windowGone() says so from then on;
//  - BadWindow answering an event sent to a window that has just gone (SDL wakes a wait of its
//    own so): harmless;
//  - any other error: "<program>: X error: WHAT (REQUEST)" and status 1;
//  - the connection broken (the server died or dropped the client): "<program>: lost the
//    connection to the display D" and status 1; or, drawing into a foreign window, status 0
//    and nothing said (the server took the daemon and the session it saved with it).
// Xlib's own report would be five lines, or one or two depending on which call noticed.
#pragma once

namespace gfx::sdl {

class XErrorHandling {
public:
    // Before SDL's video starts: SDL puts back the handler it found at its start before it
    // closes its connections, and this is the one it finds. `foreign`: the display draws into
    // a window that is not its own.
    explicit XErrorHandling(bool foreign);
    // After SDL_Quit: Xlib's handlers again.
    ~XErrorHandling();
    XErrorHandling(const XErrorHandling&) = delete;
    XErrorHandling& operator=(const XErrorHandling&) = delete;

    // Once SDL's video has started: ours over the one SDL put on top (which only handed
    // errors on, after putting back video modes that the show never changes).
    void takeBack();
};

// The foreign window whose errors say that it has gone (0: none).
void expectEndOf(unsigned long window);
// An error has said that the expected window is gone.
[[nodiscard]] bool windowGone();

}  // namespace gfx::sdl
