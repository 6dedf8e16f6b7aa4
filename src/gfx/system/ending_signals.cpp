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

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};

// What each fault signal did before; put back once the cleanup has run.
struct sigaction g_beforeFault[NSIG];

// Room for the handler where the fault is a stack that overflowed.
alignas(16) char g_faultStack[64 * 1024];

bool faultComesAgain(int sig, const siginfo_t* info)
{
    // A fault of an instruction (not a signal sent, nor a trap that has passed) happens again
    // when the handler returns, as the instruction runs again.
    return info && info->si_code > 0 && info->si_code != SI_KERNEL &&
           (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL);
}

extern "C" void cleanUpAfterFault(int sig, siginfo_t* info, void*)
{
    runLastCleanup();
    ::sigaction(sig, &g_beforeFault[sig], nullptr);
    if (faultComesAgain(sig, info)) return;
    const auto before = g_beforeFault[sig].sa_handler;
    if (before == SIG_DFL || before == SIG_IGN) endBySignal(sig);
    // Sent again, it reaches the handler that was there before once this one returns.
    ::raise(sig);
}

}  // namespace

void endByFaultsAfterCleanup() noexcept
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t own{};
        own.ss_sp = g_faultStack;
        own.ss_size = sizeof g_faultStack;
        ::sigaltstack(&own, nullptr);
    }
    struct sigaction fault {};
    fault.sa_sigaction = cleanUpAfterFault;
    fault.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigemptyset(&fault.sa_mask);
    addEndingSignals(fault.sa_mask);  // the cleanup runs once, for the fault
    for (const int sig : kFaultSignals) ::sigaction(sig, &fault, &g_beforeFault[sig]);
}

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
