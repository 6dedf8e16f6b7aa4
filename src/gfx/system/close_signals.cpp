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
// The pipe's writing end, for the handler.
volatile std::sig_atomic_t g_wake = -1;

extern "C" void noteAndWake(int sig)
{
    const int saved = errno;
    noteEndingSignal(sig);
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
    for (int i = 0; i < 2; ++i)
        if (installed_[i]) ::sigaction(kCloseSignals[i], &g_before[i], nullptr);
    g_wake = -1;
    for (const int fd : fds_)
        if (fd >= 0) ::close(fd);
}

bool CloseSignals::take()
{
    if (fds_[0] < 0) return false;
    bool came = false;
    char bytes[16];
    while (::read(fds_[0], bytes, sizeof bytes) > 0) came = true;
    return came;
}

}  // namespace gfx
