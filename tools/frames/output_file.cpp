#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

namespace frames {

namespace {

// --- the temporary file on SIGINT, SIGTERM, SIGHUP, exit() and std::terminate ---

// The handler may only use what is async-signal-safe, so the name lives in a fixed buffer.
char g_doomed[PATH_MAX + 1];
volatile std::sig_atomic_t g_armed = 0;
pid_t g_owner = 0;  // children of the sheet inherit the handler but own no temporary file

extern "C" void removeTemporaryAndDie(int sig)
{
    if (g_armed && ::getpid() == g_owner) ::unlink(g_doomed);
    ::signal(sig, SIG_DFL);
    ::raise(sig);  // delivered on return, so the exit status tells of the signal
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A library that gives up with exit() (libgomp when it cannot start a thread) skips every
// destructor; the file goes all the same.
extern "C" void removeTemporaryAtExit()
{
    if (g_armed && ::getpid() == g_owner) ::unlink(g_doomed);
}

// Memory running out ends the process from the terminate handler, without unwinding.
std::terminate_handler g_previousTerminate = nullptr;

[[noreturn]] void removeTemporaryAndTerminate()
{
    removeTemporaryAtExit();
    if (g_previousTerminate) g_previousTerminate();
    std::abort();
}

void installHandlers()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::atexit(removeTemporaryAtExit);
    g_previousTerminate = std::set_terminate(removeTemporaryAndTerminate);
    for (const int sig : kEndingSignals) {
        struct sigaction old {};
        ::sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;  // started as ignoring it: keep to that
        struct sigaction sa {};
        sa.sa_handler = removeTemporaryAndDie;
        ::sigemptyset(&sa.sa_mask);
        ::sigaction(sig, &sa, nullptr);
    }
}

// Holds the ending signals off while the temporary file is made and named for the handler,
// so that none comes between the two.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t block;
        ::sigemptyset(&block);
        for (const int sig : kEndingSignals) ::sigaddset(&block, sig);
        ::sigprocmask(SIG_BLOCK, &block, &old_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

// Called with the signals held.
void armSignals(const std::string& temp)
{
    if (temp.size() > PATH_MAX) return;
    std::memcpy(g_doomed, temp.c_str(), temp.size() + 1);
    g_owner = ::getpid();
    g_armed = 1;
}

void disarmSignals() { g_armed = 0; }

// --- names ---

std::string reason() { return std::strerror(errno); }

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string baseOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool readLink(const std::string& path, std::string& target)
{
    std::vector<char> buf(256);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) < buf.size()) {
            target.assign(buf.data(), static_cast<std::size_t>(n));
            return true;
        }
        buf.resize(buf.size() * 2);
    }
}

// Follows symbolic links from `name` to the name they end at, which may not exist yet (a
// dangling link names the file to create). `exists` tells whether `st` describes it.
bool followLinks(const std::string& name, std::string& target, struct stat& st, bool& exists)
{
    constexpr int kMaxLinks = 40;  // as the kernel allows
    target = name;
    for (int links = 0;; ++links) {
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno != ENOENT) return false;
            exists = false;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            return true;
        }
        std::string next;
        if (links == kMaxLinks) {
            errno = ELOOP;
            return false;
        }
        if (!readLink(target, next)) return false;
        target = next.front() == '/' ? next : folderOf(target) + next;
    }
}

bool isStream(mode_t mode)
{
    return S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
}

bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() &&
           std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

}  // namespace

bool OutputFile::nameFits(const std::string& name, std::string_view extension, std::string& why)
{
    if (name == "-" || endsWith(name, extension)) return true;
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 && isStream(st.st_mode)) return true;
    why = "'" + name + "' does not end in " + std::string(extension);
    return false;
}

std::string OutputFile::failure(const std::string& why) const
{
    return (name_ == "-" ? std::string("cannot write to standard output") : "cannot write '" + name_ + "'") +
           ": " + why;
}

bool OutputFile::open(std::string& why)
{
    if (name_ == "-") {
        kind_ = Kind::Direct;
        const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        if (fd < 0 || !(file_ = ::fdopen(fd, "wb"))) {
            why = failure(reason());
            if (fd >= 0) ::close(fd);
            return false;
        }
        return true;
    }
    // Devices and FIFOs are opened by the name given: a link in /proc or /dev to one of them
    // leads nowhere a file could be made.
    struct stat st {};
    if (::stat(name_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            why = failure("it is a directory");
            return false;
        }
        if (isStream(st.st_mode)) {
            kind_ = Kind::Direct;
            const int fd = ::open(name_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd < 0 || !(file_ = ::fdopen(fd, "wb"))) {
                why = failure(reason());
                if (fd >= 0) ::close(fd);
                return false;
            }
            return true;
        }
    } else if (errno != ENOENT) {
        why = failure(reason());
        return false;
    }
    bool exists = false;
    if (!followLinks(name_, target_, st, exists)) {
        why = failure(reason());
        return false;
    }
    if (exists && ::access(target_.c_str(), W_OK) != 0) {
        why = failure(reason());
        return false;
    }
    if (exists && st.st_nlink > 1) {
        // Renaming over it would part this name from the file its other names share.
        kind_ = Kind::InPlace;
        inPlaceFd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (inPlaceFd_ < 0 || !(file_ = std::tmpfile())) {
            why = failure(reason());
            return false;
        }
        return true;
    }
    kind_ = Kind::Replace;
    return openTemporary(target_, exists ? &st : nullptr, why);
}

bool OutputFile::openTemporary(const std::string& target, const struct stat* existing,
                               std::string& why)
{
    // The temporary file is named after the target where the name has room for the suffix.
    constexpr std::string_view kSuffix = ".XXXXXX";
    const std::string base = baseOf(target);
    temp_ = folderOf(target) +
            (base.size() + kSuffix.size() <= NAME_MAX ? base : std::string(".velloran-frames")) +
            std::string(kSuffix);
    installHandlers();
    int fd = -1;
    {
        const SignalsHeld held;
        fd = ::mkostemp(temp_.data(), O_CLOEXEC);
        if (fd >= 0) armSignals(temp_);
    }
    if (fd < 0) {
        why = failure(reason());
        temp_.clear();
        return false;
    }
    if (existing) {
        // Only root can give the file away; for anyone else it stays theirs, as an editor's
        // save would leave it.
        if (::geteuid() == 0) (void)!::fchown(fd, existing->st_uid, existing->st_gid);
        ::fchmod(fd, existing->st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        why = failure(reason());
        ::close(fd);
        discard();
        return false;
    }
    return true;
}

bool OutputFile::commit(std::string& why)
{
    if (std::fflush(file_) != 0) {
        why = failure(reason());
        discard();
        return false;
    }
    switch (kind_) {
    case Kind::Replace: {
        const bool synced = ::fsync(::fileno(file_)) == 0;
        const int savedErrno = errno;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!synced) errno = savedErrno;
        if (!synced || !closed || ::rename(temp_.c_str(), target_.c_str()) != 0) {
            why = failure(reason());
            discard();
            return false;
        }
        disarmSignals();
        temp_.clear();
        return true;
    }
    case Kind::InPlace:
        if (!copyInPlace(why)) {
            discard();
            return false;
        }
        std::fclose(file_);
        file_ = nullptr;
        return true;
    case Kind::Direct: {
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!closed) {
            why = failure(reason());
            return false;
        }
        return true;
    }
    }
    return false;
}

bool OutputFile::copyInPlace(std::string& why)
{
    std::rewind(file_);
    if (::ftruncate(inPlaceFd_, 0) != 0) {
        why = failure(reason());
        return false;
    }
    char buf[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, file_);
        if (n == 0) {
            if (std::ferror(file_)) {
                why = failure(reason());
                return false;
            }
            break;
        }
        for (std::size_t done = 0; done < n;) {
            const ssize_t w = ::write(inPlaceFd_, buf + done, n - done);
            if (w < 0) {
                if (errno == EINTR) continue;
                why = failure(reason());
                return false;
            }
            done += static_cast<std::size_t>(w);
        }
    }
    const int fd = inPlaceFd_;
    inPlaceFd_ = -1;
    if (::close(fd) != 0) {
        why = failure(reason());
        return false;
    }
    return true;
}

void OutputFile::discard()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (inPlaceFd_ >= 0) ::close(inPlaceFd_);
    inPlaceFd_ = -1;
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        disarmSignals();
    }
    temp_.clear();
}

}  // namespace frames
