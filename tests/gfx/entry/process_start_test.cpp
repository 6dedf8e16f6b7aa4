// The entry points' preparation, each case in a child process of its own (a death test): the
// descriptors, SIGPIPE and memory running out are the whole process's.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gfx/entry/process_start.h"

namespace {

bool isDevNull(int fd)
{
    struct stat st {};
    struct stat null {};
    return ::fstat(fd, &st) == 0 && ::stat("/dev/null", &null) == 0 && st.st_rdev == null.st_rdev &&
           S_ISCHR(st.st_mode);
}

// What was meant for a descriptor that was closed fails as it would have: a read from 0, a
// write to 1 or 2.
bool refusesItsUse(int fd)
{
    char c = 'x';
    const ssize_t n = fd == STDIN_FILENO ? ::read(fd, &c, 1) : ::write(fd, &c, 1);
    return n < 0 && errno == EBADF;
}

// Closes the descriptors in `closed`, prepares the process, and exits 0 only if those are
// on /dev/null now, refusing their use, and a file opened afterwards got a number above 2.
[[noreturn]] void closeThenPrepare(const std::vector<int>& closed)
{
    const int keep = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 10);  // to report on
    for (int fd : closed) ::close(fd);
    gfx::prepareProcess("process-test");
    bool ok = true;
    for (int fd : closed) ok = ok && isDevNull(fd) && refusesItsUse(fd);
    const int next = ::open("/dev/null", O_RDONLY);
    ok = ok && next > 2;
    if (!ok) (void)!::write(keep, "not reopened\n", 13);
    std::_Exit(ok ? 0 : 3);
}

[[noreturn]] void stdoutOnAPipeThenPrepare()
{
    int fds[2];
    if (::pipe(fds) != 0) std::_Exit(4);
    ::dup2(fds[1], STDOUT_FILENO);
    gfx::prepareProcess("process-test");
    struct stat st {};
    std::_Exit(::fstat(STDOUT_FILENO, &st) == 0 && S_ISFIFO(st.st_mode) ? 0 : 3);
}

[[noreturn]] void writeToAPipeWithoutReader()
{
    gfx::prepareProcess("process-test");
    int fds[2];
    if (::pipe(fds) != 0) std::_Exit(4);
    ::close(fds[0]);
    const bool failed = ::write(fds[1], "x", 1) < 0 && errno == EPIPE;
    std::_Exit(failed ? 0 : 3);
}

// Nothing catches what a thread's function throws (as nothing catches what leaves main).
template <typename Exception>
[[noreturn]] void throwUncaught(Exception e)
{
    gfx::prepareProcess("process-test");
    std::thread([e] { throw e; }).join();
    std::_Exit(3);
}

// What operator new throws when memory runs out (a real failed allocation is an error of its
// own under AddressSanitizer).
[[gnu::noinline]] void allocate() { throw std::bad_alloc(); }

void allocateTooMuch() noexcept { allocate(); }

[[noreturn]] void runOutOfMemoryWhereNoExceptionMayLeave()
{
    gfx::prepareProcess("process-test");
    allocateTooMuch();
    std::_Exit(3);
}

}  // namespace

TEST(ProcessStartDeathTest, ClosedStandardDescriptorsAreHeldByDevNullRefusingTheirUse)
{
    const std::vector<std::vector<int>> cases = {{0}, {1}, {2}, {0, 1, 2}, {1, 2}, {0, 2}};
    for (const auto& closed : cases) {
        std::string name;
        for (int fd : closed) name += std::to_string(fd) + " ";
        SCOPED_TRACE("closed: " + name);
        EXPECT_EXIT(closeThenPrepare(closed), testing::ExitedWithCode(0), "");
    }
}

TEST(ProcessStartDeathTest, OpenStandardDescriptorsAreLeftAlone)
{
    EXPECT_EXIT(stdoutOnAPipeThenPrepare(), testing::ExitedWithCode(0), "");
}

TEST(ProcessStartDeathTest, AWriteToAPipeWithoutReaderFailsInsteadOfKilling)
{
    EXPECT_EXIT(writeToAPipeWithoutReader(), testing::ExitedWithCode(0), "");
}

TEST(ProcessStartDeathTest, MemoryRunningOutEndsWithOneLineAndStatus1)
{
    EXPECT_EXIT(throwUncaught(std::bad_alloc()), testing::ExitedWithCode(1),
                "^process-test: out of memory\n$");
    // Inside a noexcept function, which the exception cannot leave.
    EXPECT_EXIT(runOutOfMemoryWhereNoExceptionMayLeave(), testing::ExitedWithCode(1),
                "^process-test: out of memory\n$");
}

TEST(ProcessStartDeathTest, AnyOtherUncaughtExceptionStillAborts)
{
    EXPECT_EXIT(throwUncaught(std::runtime_error("not memory")), testing::KilledBySignal(SIGABRT),
                "not memory");
}
