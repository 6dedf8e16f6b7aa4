#include "gfx/entry/every_head.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "gfx/system/ending_signals.h"

namespace gfx {
namespace {

int statusOf(int waited)
{
    if (WIFEXITED(waited)) return WEXITSTATUS(waited);
    if (WIFSIGNALED(waited)) return 128 + WTERMSIG(waited);
    return 1;
}

// The child for `head`: this process's signals as they were, and the end of its parent heard.
[[noreturn]] void runChild(std::size_t head, const sigset_t& before, pid_t parent,
                           const std::function<int(std::size_t)>& show)
{
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(0);  // the parent went before the line above
    std::exit(show(head));
}

// Waits for the first child to end or an ending signal to come; the status of that child, or
// the signal as `signal`.
int firstEnd(const sigset_t& waited, std::vector<pid_t>& children, int& signal)
{
    for (;;) {
        siginfo_t info{};
        if (::sigwaitinfo(&waited, &info) < 0) continue;
        if (info.si_signo != SIGCHLD) {
            signal = info.si_signo;
            return 128 + signal;
        }
        int status = 0;
        const pid_t done = ::waitpid(-1, &status, WNOHANG);
        if (done <= 0) continue;
        std::erase(children, done);
        return statusOf(status);
    }
}

}  // namespace

int showOnEveryHead(std::size_t heads, const std::function<int(std::size_t)>& show)
{
    if (heads <= 1) return show(0);
    sigset_t waited;
    sigemptyset(&waited);
    addEndingSignals(waited);
    sigaddset(&waited, SIGCHLD);
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &waited, &before);
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t self = ::getpid();
    std::vector<pid_t> children;
    for (std::size_t head = 0; head < heads; ++head) {
        const pid_t child = ::fork();
        if (child == 0) runChild(head, before, self, show);
        if (child < 0) {
            std::fprintf(stderr, "velloran: cannot start the show on monitor %zu: %s\n", head,
                         std::strerror(errno));
            break;
        }
        children.push_back(child);
    }
    int signal = 0;
    const int status = children.empty() ? 1 : firstEnd(waited, children, signal);
    for (const pid_t child : children) ::kill(child, signal != 0 ? signal : SIGTERM);
    for (const pid_t child : children) ::waitpid(child, nullptr, 0);
    if (signal != 0) endBySignal(signal);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    return status;
}

}  // namespace gfx
