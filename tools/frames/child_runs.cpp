/*
 * Forks one process per index, gives each a pipe, and hands the parent their pictures as raw
 * 32-bit rows. The stream carries no header or length, so both ends must use the one picture size
 * given to start(). After start(), next() pulls one picture from a chosen child, and finish()
 * closes the pipes and collects the exit statuses. A pid or descriptor of -1 in children_ has been
 * released already, so no step releases it twice. If finish() is not reached, the destructor kills
 * what still runs.
 */
#include "child_runs.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/system/out_of_memory.h"
#include "gfx/system/write_all.h"

namespace frames {

namespace {

// False at the end of the pipe (the child ended) or on an error.
bool readAll(int fd, void* data, std::size_t size)
{
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A child that runs out of memory ends with this status and leaves the one line to its parent:
// several children of one sheet run short together.
constexpr int kOutOfMemory = 3;

}  // namespace

ChildRuns::~ChildRuns() { stop(); }

bool ChildRuns::start(int count, gfx::Size size, const Work& work, std::string& why)
{
    size_ = size;
    // fork() copies unwritten stdio buffers, and the child flushes its own before it ends, so text
    // left here would come out twice.
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    for (int i = 0; i < count; ++i) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            why = std::string("cannot start a run: ") + std::strerror(errno);
            stop();
            return false;
        }
        // Room for a picture or two ahead where the system allows it; the default works too.
        (void)::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
        const pid_t pid = ::fork();
        if (pid < 0) {
            why = std::string("cannot start a run: ") + std::strerror(errno);
            ::close(fds[0]);
            ::close(fds[1]);
            stop();
            return false;
        }
        if (pid == 0) {
            // A child outlives no parent: one killed by a signal takes its runs along.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // The parent may have died before prctl took effect, in which case no signal would
            // follow; a changed parent pid shows that.
            if (::getppid() != parent) ::_exit(1);
            gfx::endOnOutOfMemory(kOutOfMemory, false);
            ::close(fds[0]);
            // The child inherits the read ends of earlier pipes; held open here, they would keep
            // those children from noticing that the parent has closed its side.
            for (const Child& c : children_) ::close(c.fd);
            const int out = fds[1];
            const Emit emit = [out, size](const gfx::Surface& s) {
                if (s.width() != size.width || s.height() != size.height) return false;
                for (int y = 0; y < s.height(); ++y) {
                    const auto row = s.row32(y);
                    if (!gfx::writeAll(out, row.data(), row.size_bytes())) return false;
                }
                return true;
            };
            const bool ok = work(i, emit);
            std::fflush(nullptr);
            ::_exit(ok ? 0 : 1);
        }
        ::close(fds[1]);
        children_.push_back({pid, fds[0]});
    }
    return true;
}

bool ChildRuns::next(int index, gfx::Surface& into, std::string& why)
{
    Child& c = children_.at(static_cast<std::size_t>(index));
    for (int y = 0; y < into.height(); ++y) {
        auto row = into.row32(y);
        if (!readAll(c.fd, row.data(), row.size_bytes())) {
            // A true result from reap() means a clean exit or a child collected before, so the
            // missing picture needs a reason from here.
            if (reap(static_cast<std::size_t>(index), why))
                why = "the run of screen " + std::to_string(index) + " ended early";
            return false;
        }
    }
    return true;
}

bool ChildRuns::reap(std::size_t index, std::string& why)
{
    Child& c = children_[index];
    // Closing before the wait matters: a child still writing gets an error or SIGPIPE instead of
    // blocking on a full pipe while the parent waits for it.
    if (c.fd >= 0) ::close(c.fd);
    c.fd = -1;
    if (c.pid < 0) return true;
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(c.pid, &status, 0)) < 0 && errno == EINTR) {}
    c.pid = -1;
    if (r >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    if (r >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemory) {
        why = "out of memory";
    } else if (r >= 0 && WIFEXITED(status)) {
        why.clear();  // its own line is on stderr
    } else if (r >= 0 && WIFSIGNALED(status)) {
        why = "the run of screen " + std::to_string(index) + " was ended by signal " +
              std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    } else {
        why = "the run of screen " + std::to_string(index) + " was lost";
    }
    return false;
}

bool ChildRuns::finish(std::string& why)
{
    bool ok = true;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        std::string reason;
        if (!reap(i, reason)) {
            // The first reason is kept, but the loop goes on so that the later children are
            // collected too.
            if (ok) why = reason;
            ok = false;
        }
    }
    children_.clear();
    return ok;
}

void ChildRuns::stop()
{
    for (Child& c : children_) {
        if (c.fd >= 0) ::close(c.fd);
        if (c.pid > 0) {
            ::kill(c.pid, SIGKILL);
            while (::waitpid(c.pid, nullptr, 0) < 0 && errno == EINTR) {}
        }
    }
    children_.clear();
}

}  // namespace frames
