// The signals that end a process unless it catches them, and ending by one of them once the
// process has cleaned up, so that whoever started it (a shell, a daemon, a service manager)
// sees which signal it was and not an exit status of the program's choosing.
#pragma once

#include <csignal>

namespace gfx {

// Adds to `set` every signal whose default action ends the process and that can be caught:
// HUP, INT, QUIT, TERM, ALRM, VTALRM, PROF, USR1, USR2, XCPU, XFSZ, PIPE, IO, PWR, STKFLT and
// the real-time ones. (KILL and STOP cannot be caught; SEGV, BUS, FPE, ILL, TRAP, ABRT and SYS
// come from the program's own faults.)
void addEndingSignals(sigset_t& set) noexcept;

// Ends the process by `sig`: its default action back, the signal raised and let through.
// Returns never; should the default action not end the process, it exits with 128 + sig.
// Async-signal-safe.
[[noreturn]] void endBySignal(int sig) noexcept;

// From now on each ending signal runs the last cleanup (last_cleanup.h) and then ends the
// process by that signal. A signal that the process was started ignoring stays ignored (SIGPIPE
// after the process's start, a job started in the background) and one that already has a
// handler keeps it. Installed once; later calls do nothing.
void endBySignalsAfterCleanup() noexcept;

// From now on the signals of the process's own faults (SEGV, BUS, FPE, ILL, TRAP, SYS, and ABRT,
// from abort() in a library or std::terminate too) run the last cleanup first and then end the
// process as they would have: by the same signal with its default action, the core dump kept,
// or through the handler that was there before (a sanitizer's, which then reports). A stack
// that overflowed leaves room for it (a stack of its own for signals, unless there is one).
// Installed once; later calls do nothing.
void endByFaultsAfterCleanup() noexcept;

// Holds the ending signals off for its lifetime: a step that must not be cut in half (making a
// file and noting its name for the cleanup, copying over a file in place) runs under it, and a
// signal that came meanwhile is delivered afterwards.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() noexcept;
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t old_;
};

// For a program that ends its own way when a signal asks it to (the show closes its window when
// its display turns SIGTERM into a close request): a handler notes the signal, and once the
// program has cleaned up, endByNotedSignal() ends the process by it. Async-signal-safe.
void noteEndingSignal(int sig) noexcept;
[[nodiscard]] int notedEndingSignal() noexcept;
// Ends the process by the noted signal; returns when none was noted.
void endByNotedSignal() noexcept;

}  // namespace gfx
