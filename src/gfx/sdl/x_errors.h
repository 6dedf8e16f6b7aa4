// When the X connection breaks (the server dies or drops the client), Xlib's own report is one
// line or two depending on whether a read or a write noticed first, and a write that noticed
// used to end the program by SIGPIPE. Here it is always the one line "<program>: lost the
// connection to the display D" and status 1.
#pragma once

namespace gfx::sdl {

// A BadWindow answer to an event sent to a window that has just gone (SDL's wake-up of its
// own wait) is ignored rather than ending the program.
// Process-wide (Xlib keeps one handler of each kind); call once SDL has its X connection.
void reportLostConnectionInOneLine();

}  // namespace gfx::sdl
