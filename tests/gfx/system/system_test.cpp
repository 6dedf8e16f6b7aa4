// The process helpers below every layer: whole writes, the process's messages while stderr is
// lent elsewhere, and ending by a signal after the last cleanup. Signals and descriptors are
// the whole process's, so most cases run in a child of their own (a death test).
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "gfx/system/ending_signals.h"
#include "gfx/system/last_cleanup.h"
#include "gfx/system/messages.h"
#include "gfx/system/stderr_redirect.h"
#include "gfx/system/write_all.h"

namespace {

TEST(WriteAll, DeliversEveryByteThroughAPipeThatTakesLittleAtATime)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Far more than the pipe holds, so the writes come back short until the reader catches up.
    std::vector<char> sent(3 << 20);
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 + i / 251);
    std::string received;
    std::thread reader([&] {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
            received.append(buf, static_cast<std::size_t>(n));
    });
    EXPECT_TRUE(gfx::writeAll(fds[1], sent.data(), sent.size()));
    ::close(fds[1]);
    reader.join();
    ::close(fds[0]);
    EXPECT_TRUE(received == std::string(sent.begin(), sent.end()))
        << received.size() << " bytes arrived";
}

TEST(WriteAll, SaysWhyWhenNobodyReads)
{
    const auto old = std::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    errno = 0;
    EXPECT_FALSE(gfx::writeAll(fds[1], "lost"));
    EXPECT_EQ(errno, EPIPE);
    ::close(fds[1]);
    std::signal(SIGPIPE, old);
}

// --- messages while stderr is lent ---

[[noreturn]] void sayWhileStderrIsLent()
{
    gfx::setProgramName("system-test");
    int lent[2];
    if (::pipe(lent) != 0) std::_Exit(4);
    {
        const gfx::StderrRedirect redirect(lent[1]);
        if (!redirect.active()) std::_Exit(5);
        (void)!::write(STDERR_FILENO, "into the pipe\n", 14);
        gfx::sayInOneLine({"to the real stderr, ", "in one line"});
    }
    ::close(lent[1]);
    char buf[64] = {};
    const ssize_t n = ::read(lent[0], buf, sizeof buf - 1);
    if (n != 14 || std::string(buf) != "into the pipe\n") std::_Exit(6);
    gfx::sayInOneLine({"back on descriptor 2"});
    std::_Exit(0);
}

TEST(MessagesDeathTest, GoToTheRealStderrWhileDescriptor2IsLent)
{
    EXPECT_EXIT(
        sayWhileStderrIsLent(), testing::ExitedWithCode(0),
        "^system-test: to the real stderr, in one line\nsystem-test: back on descriptor 2\n$");
}

// --- ending by a signal ---

void sayCleaned() noexcept { gfx::writeAll(STDERR_FILENO, "cleaned\n"); }

// QUIT, XCPU and XFSZ dump core by default: none beside the test.
void prepareToEnd()
{
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    gfx::setLastCleanup(sayCleaned);
    gfx::endBySignalsAfterCleanup();
}

[[noreturn]] void raiseAfterPreparing(int sig)
{
    prepareToEnd();
    ::raise(sig);
    std::_Exit(3);
}

TEST(EndingSignalsDeathTest, EachRunsTheCleanupAndEndsTheProcessByItself)
{
    for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
                          SIGXFSZ, SIGRTMIN + 2}) {
        SCOPED_TRACE(sig);
        EXPECT_EXIT(raiseAfterPreparing(sig), testing::KilledBySignal(sig), "^cleaned\n$");
    }
}

[[noreturn]] void raiseWhatWasIgnoredAtTheStart()
{
    std::signal(SIGHUP, SIG_IGN);
    prepareToEnd();
    ::raise(SIGHUP);
    std::_Exit(0);
}

TEST(EndingSignalsDeathTest, OneIgnoredAtTheStartStaysIgnored)
{
    EXPECT_EXIT(raiseWhatWasIgnoredAtTheStart(), testing::ExitedWithCode(0), "^$");
}

// The child of a process with a cleanup ends by the signal without running it: the file it
// removes is its parent's.
[[noreturn]] void signalAForkedChild()
{
    prepareToEnd();
    const pid_t child = ::fork();
    if (child == 0) {
        ::raise(SIGTERM);
        std::_Exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    std::_Exit(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM ? 0 : 3);
}

TEST(EndingSignalsDeathTest, AForkedChildDoesNotRunItsParentsCleanup)
{
    EXPECT_EXIT(signalAForkedChild(), testing::ExitedWithCode(0), "^$");
}

// A signal that comes during a held step, to this thread or to another one, waits for the step.
[[noreturn]] void signalDuringAHeldStep(bool toAnotherThread)
{
    prepareToEnd();
    std::atomic<bool> done{false};
    std::thread other([&] {
        while (!done) std::this_thread::yield();
    });
    {
        const gfx::EndingSignalsHeld held;
        if (toAnotherThread) {
            ::pthread_kill(other.native_handle(), SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // it has taken it by now
        } else {
            ::raise(SIGUSR1);
        }
        gfx::writeAll(STDERR_FILENO, "step done\n");
    }
    done = true;
    other.join();
    std::_Exit(3);
}

TEST(EndingSignalsDeathTest, WaitForTheHeldStepWhicheverThreadTakesThem)
{
    EXPECT_EXIT(signalDuringAHeldStep(false), testing::KilledBySignal(SIGUSR1),
                "^step done\ncleaned\n$");
    EXPECT_EXIT(signalDuringAHeldStep(true), testing::KilledBySignal(SIGUSR1),
                "^step done\ncleaned\n$");
}

[[noreturn]] void endByTheNotedOne(bool noteOne)
{
    if (noteOne) {
        gfx::noteEndingSignal(SIGTERM);
        gfx::noteEndingSignal(SIGINT);  // the first one counts
    }
    gfx::endByNotedSignal();
    std::_Exit(0);
}

TEST(EndingSignalsDeathTest, TheFirstNotedOneEndsTheProcessOnceAsked)
{
    EXPECT_EXIT(endByTheNotedOne(true), testing::KilledBySignal(SIGTERM), "");
    EXPECT_EXIT(endByTheNotedOne(false), testing::ExitedWithCode(0), "");
}

// --- the signals of faults ---

void prepareForFaults()
{
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    gfx::setLastCleanup(sayCleaned);
    gfx::endByFaultsAfterCleanup();
}

[[noreturn]] void faultAfterPreparing(int sig)
{
    prepareForFaults();
    if (sig == SIGABRT)
        std::abort();  // as a library gives up
    else
        ::raise(sig);
    std::_Exit(3);
}

TEST(FaultSignalsDeathTest, EachRunsTheCleanupAndEndsTheProcessByItself)
{
    std::vector<int> faults = {SIGABRT, SIGILL, SIGTRAP, SIGSYS};
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's handlers take these after the cleanup, and report them their way.
    faults.insert(faults.end(), {SIGSEGV, SIGBUS, SIGFPE});
#endif
    for (const int sig : faults) {
        SCOPED_TRACE(sig);
        EXPECT_EXIT(faultAfterPreparing(sig), testing::KilledBySignal(sig), "^cleaned\n$");
    }
}

[[noreturn]] void terminateAfterPreparing()
{
    prepareForFaults();
    std::terminate();
}

TEST(FaultSignalsDeathTest, TerminateRunsTheCleanupAndEndsByAbort)
{
    EXPECT_EXIT(terminateAfterPreparing(), testing::KilledBySignal(SIGABRT), "cleaned\n$");
}

#if !defined(__SANITIZE_ADDRESS__)
int* volatile g_nowhere = nullptr;

[[noreturn]] void writeThroughANullPointer()
{
    prepareForFaults();
    *g_nowhere = 1;
    std::_Exit(3);
}

volatile int g_deepest = 1 << 30;

// Each call holds a page of its own, so that the stack runs out soon.
__attribute__((noinline)) int deeper(int n)
{
    volatile char page[4096];
    page[0] = static_cast<char>(n);
    return n < g_deepest ? deeper(n + 1) + page[0] : 0;
}

[[noreturn]] void overflowTheStack()
{
    prepareForFaults();
    std::_Exit(deeper(0));
}

// Faults of the program itself: the instruction faults again after the cleanup and the
// process ends by the signal as it would have.
TEST(FaultSignalsDeathTest, ARealFaultRunsTheCleanupAndEndsByIt)
{
    EXPECT_EXIT(writeThroughANullPointer(), testing::KilledBySignal(SIGSEGV), "^cleaned\n$");
    EXPECT_EXIT(overflowTheStack(), testing::KilledBySignal(SIGSEGV), "^cleaned\n$");
}
#endif

extern "C" void sayTheirs(int)
{
    gfx::writeAll(STDERR_FILENO, "theirs\n");
    std::_Exit(5);
}

[[noreturn]] void faultWithAHandlerBefore()
{
    std::signal(SIGBUS, sayTheirs);
    prepareForFaults();
    ::raise(SIGBUS);
    std::_Exit(3);
}

// A handler that was there before (a sanitizer's) still takes the signal, after the cleanup.
TEST(FaultSignalsDeathTest, AHandlerThatWasThereTakesItAfterTheCleanup)
{
    EXPECT_EXIT(faultWithAHandlerBefore(), testing::ExitedWithCode(5), "^cleaned\ntheirs\n$");
}

// Inside its own handler a signal is blocked; ending by it still ends the process at once.
extern "C" void endFromTheHandler(int sig) { gfx::endBySignal(sig); }

[[noreturn]] void endBySignalFromItsHandler()
{
    std::signal(SIGUSR2, endFromTheHandler);
    ::raise(SIGUSR2);
    std::_Exit(3);
}

TEST(EndingSignalsDeathTest, EndingFromTheSignalsOwnHandlerEndsByIt)
{
    EXPECT_EXIT(endBySignalFromItsHandler(), testing::KilledBySignal(SIGUSR2), "");
}

}  // namespace
