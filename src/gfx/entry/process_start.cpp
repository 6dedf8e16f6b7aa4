#include "gfx/entry/process_start.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include <fcntl.h>
#include <unistd.h>

namespace gfx {
namespace {

const char* g_program = "";
std::terminate_handler g_previousTerminate = nullptr;

void openClosedStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is this one, as the ones below are open by now.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

void writeAll(int fd, const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return;
        }
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

// An allocation that fails throws std::bad_alloc; wherever it ends up uncaught (through a
// noexcept frame or out of main), this says so in one line instead of an abort and its core.
// Nothing more is allocated here. The X server removes the process's windows when it goes.
[[noreturn]] void endOnOutOfMemory()
{
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
            writeAll(STDERR_FILENO, g_program);
            writeAll(STDERR_FILENO, ": out of memory\n");
            ::_exit(1);
        } catch (...) {
        }
    }
    if (g_previousTerminate) g_previousTerminate();
    std::abort();
}

}  // namespace

void prepareProcess(const char* program)
{
    openClosedStandardDescriptors();
    std::signal(SIGPIPE, SIG_IGN);
    g_program = program;
    g_previousTerminate = std::set_terminate(endOnOutOfMemory);
}

}  // namespace gfx
