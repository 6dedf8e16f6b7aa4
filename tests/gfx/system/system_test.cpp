// The process helpers below every layer: whole writes, the process's messages while stderr is
// lent elsewhere, and ending by a signal after the last cleanup. Signals and descriptors are
// the whole process's, so most cases run in a child of their own (a death test).
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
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
