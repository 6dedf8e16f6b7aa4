// velloran --saver on a desktop of several monitors: one show a monitor, each in a process of
// its own, as the screen-saver daemon runs one hack a monitor (the program is one window with
// its screens' state in statics). The first to end ends them all: the person came back to one
// monitor, or a signal came to this process, which passes it on and then ends by it.
#pragma once

#include <cstddef>
#include <functional>

namespace gfx {

// Runs `show(head)` for each head from 0 to heads - 1 in a child process and returns the exit
// status of the first to end (as a shell reports one ended by a signal: 128 + the signal), once
// all have; with one head, `show(0)` in this process. The children end by SIGTERM should this
// process die.
int showOnEveryHead(std::size_t heads, const std::function<int(std::size_t head)>& show);

}  // namespace gfx
