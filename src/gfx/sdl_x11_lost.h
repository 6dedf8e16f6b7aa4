// When the X connection breaks (the server dies or drops the client), Xlib's own report is one
// line or two depending on whether a read or a write noticed first, and a write that noticed
// used to end the program by SIGPIPE. Here it is always the one line "velloran: lost the
// connection to the display D" and status 1.
#pragma once

namespace gfx::sdl {

// Process-wide (Xlib keeps one handler); call once SDL has its X connection.
void reportLostConnectionInOneLine();

}  // namespace gfx::sdl
