#include "gfx/system/ending_signals.h"

#include <atomic>

#include <unistd.h>

#include "gfx/system/last_cleanup.h"

namespace gfx {
namespace {

constexpr int kStandardEndingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGALRM, SIGVTALRM, SIGPROF,   SIGUSR1,
    SIGUSR2, SIGXCPU, SIGXFSZ, SIGPIPE, SIGIO,   SIGPWR,    SIGSTKFLT,
};

volatile std::sig_atomic_t g_noted = 0;

// Blocking a signal holds it off in one thread only; one that another thread takes while a
// step is held is kept here and acted on when the step ends.
std::atomic<int> g_holding{0};
std::atomic<int> g_deferred{0};

template <typename F>
void forEachEndingSignal(F&& each)
{
    for (const int sig : kStandardEndingSignals) each(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) each(sig);
}

extern "C" void cleanUpAndEnd(int sig)
{
    // Noted before the hold is looked at, so that a hold ending meanwhile sees it.
    int none = 0;
    g_deferred.compare_exchange_strong(none, sig);
    if (g_holding.load() > 0) return;
    runLastCleanup();
    endBySignal(sig);
}

}  // namespace

void addEndingSignals(sigset_t& set) noexcept
{
    forEachEndingSignal([&set](int sig) { ::sigaddset(&set, sig); });
}

void endBySignal(int sig) noexcept
{
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
    // Inside the signal's own handler it is blocked until now.
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, sig);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(128 + sig);
}

void endBySignalsAfterCleanup() noexcept
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction ending {};
    ending.sa_handler = cleanUpAndEnd;
    ::sigemptyset(&ending.sa_mask);
    // Whichever comes first is the one the process ends by, and runs the cleanup alone.
    addEndingSignals(ending.sa_mask);
    forEachEndingSignal([&ending](int sig) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return;
        ::sigaction(sig, &ending, nullptr);
    });
}

EndingSignalsHeld::EndingSignalsHeld() noexcept
{
    sigset_t block;
    ::sigemptyset(&block);
    addEndingSignals(block);
    ::sigprocmask(SIG_BLOCK, &block, &old_);
    ++g_holding;
}

EndingSignalsHeld::~EndingSignalsHeld()
{
    if (--g_holding == 0) {
        if (const int sig = g_deferred.load(); sig != 0) {
            runLastCleanup();
            endBySignal(sig);
        }
    }
    ::sigprocmask(SIG_SETMASK, &old_, nullptr);
}

void noteEndingSignal(int sig) noexcept
{
    if (g_noted == 0) g_noted = sig;
}

int notedEndingSignal() noexcept { return g_noted; }

void endByNotedSignal() noexcept
{
    if (const int sig = g_noted; sig != 0) endBySignal(sig);
}

}  // namespace gfx
