// The one thing a process must still do however it ends: from main or exit(), by a signal that
// ends it (ending_signals.h), or from std::terminate (out_of_memory.h). A temporary file to
// remove is the example.
#pragma once

namespace gfx {

using Cleanup = void (*)() noexcept;

// Sets what runs then (nullptr: nothing). It must be async-signal-safe, as a signal handler may
// run it. It belongs to the process that set it: a child forked later does not run it.
void setLastCleanup(Cleanup cleanup) noexcept;

// Runs the cleanup, if any, in the process that set it. Async-signal-safe.
void runLastCleanup() noexcept;

}  // namespace gfx
