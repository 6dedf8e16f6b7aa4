/*
 * Turns SIGINT and SIGTERM into something an event loop can pick up: the handler sets a flag and
 * writes a byte to a non-blocking pipe, and take() reports and clears both. The handler reaches
 * its state through file-wide variables, so one CloseSignals at a time is assumed.
 */
#include "gfx/system/close_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "gfx/system/ending_signals.h"

namespace gfx {
namespace {

constexpr int kCloseSignals[] = {SIGINT, SIGTERM};
struct sigaction g_before[2]{};
// The pipe's writing end, for the handler; and whether a signal came since the last take(), so
// that looking costs no system call.
volatile std::sig_atomic_t g_wake = -1;
volatile std::sig_atomic_t g_came = 0;

extern "C" void noteAndWake(int sig)
{
    // The write below may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    noteEndingSignal(sig);
    g_came = 1;
    const char byte = 1;
    if (g_wake >= 0) {
        const ssize_t written = ::write(g_wake, &byte, 1);  // full: one is there already
        static_cast<void>(written);
    }
    errno = saved;
}

}  // namespace

CloseSignals::CloseSignals()
{
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) fds_[0] = fds_[1] = -1;
    g_wake = fds_[1];
    for (int i = 0; i < 2; ++i) {
        struct sigaction current {};
        ::sigaction(kCloseSignals[i], nullptr, &current);
        // Only a signal still at its default action is taken over; one that is ignored or already
        // handled stays as it is, and the destructor leaves it alone too.
        if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0) continue;
        struct sigaction close {};
        close.sa_handler = noteAndWake;
        ::sigemptyset(&close.sa_mask);
        close.sa_flags = SA_RESTART;
        ::sigaction(kCloseSignals[i], &close, &g_before[i]);
        installed_[i] = true;
    }
}

CloseSignals::~CloseSignals()
{
    // The old actions return first and the descriptor is withdrawn next, so that the handler
    // cannot write to a closed one.
    for (int i = 0; i < 2; ++i)
        if (installed_[i]) ::sigaction(kCloseSignals[i], &g_before[i], nullptr);
    g_wake = -1;
    for (const int fd : fds_)
        if (fd >= 0) ::close(fd);
}

bool CloseSignals::take()
{
    if (!g_came) return false;
    // Cleared before the pipe is drained: a signal arriving during the drain sets it again, and
    // the next call reports it.
    g_came = 0;
    char bytes[16];
    while (fds_[0] >= 0 && ::read(fds_[0], bytes, sizeof bytes) > 0) {}
    return true;
}

}  // namespace gfx
