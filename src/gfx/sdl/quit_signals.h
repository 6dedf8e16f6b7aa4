// SDL turns SIGINT and SIGTERM into a quit event, which the show takes as a close request: it
// closes its window, SDL quits, and the program ends. So that it ends by that signal, as a
// shell, the screen saver's daemon or a service manager expects, the signal is noted on its
// way to SDL (gfx/system/ending_signals.h), and the entry point ends by it once the display is
// gone.
#pragma once

namespace gfx::sdl {

// Call right after SDL has started its events, which puts its handlers on SIGINT and SIGTERM.
// Each signal that has a handler by then is noted, then handed on to that handler.
void noteSignalsThatQuit();

}  // namespace gfx::sdl
