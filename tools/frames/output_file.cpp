#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/entry/printable_text.h"
#include "gfx/system/ending_signals.h"
#include "gfx/system/last_cleanup.h"
#include "gfx/system/write_all.h"

namespace frames {

namespace {

// --- the temporary file, however the run ends ---

// The cleanup may run in a signal handler, so the name lives in a fixed buffer.
char g_doomed[PATH_MAX + 1];
std::atomic<bool> g_armed{false};

void removeTemporary() noexcept
{
    if (g_armed.load()) ::unlink(g_doomed);
}

// Once: the temporary file goes when a signal ends the run (one sent, or one of a fault, abort()
// and std::terminate among them), when memory runs out, and when a library gives up with exit(),
// skipping every destructor. The children of a sheet inherit the handlers but not the file.
void removeTemporaryWhateverHappens()
{
    static const bool installed = [] {
        gfx::setLastCleanup(removeTemporary);
        gfx::endBySignalsAfterCleanup();
        gfx::endByFaultsAfterCleanup();
        return true;
    }();
    (void)installed;
}

// Called with the ending signals held, so that none comes between making the file and naming
// it here.
void armCleanup(const std::string& temp)
{
    if (temp.size() > PATH_MAX) return;
    std::memcpy(g_doomed, temp.c_str(), temp.size() + 1);
    g_armed = true;
}

void disarmCleanup() { g_armed = false; }

// --- room on the disk ---

// Sets aside room for the first `size` bytes of the file without changing it, so that writing
// them afterwards cannot run out of space. Where the file system cannot set room aside, it
// must at least have that much free now. False, with errno, when there is no room.
bool reserveRoom(int fd, off_t size)
{
    struct stat st {};
    if (size == 0 || ::fstat(fd, &st) != 0) return true;
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0) return true;
    const int error = errno;
    if (error != EOPNOTSUPP && error != ENOSYS) {
        (void)!::ftruncate(fd, st.st_size);  // gives back what a partial reservation took
        errno = error;
        return false;
    }
    struct statvfs fs {};
    if (::fstatvfs(fd, &fs) != 0) return true;
    const auto held = static_cast<unsigned long long>(st.st_blocks) * 512;
    const auto wanted = static_cast<unsigned long long>(size);
    const auto free = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
    if (wanted > held && wanted - held > free) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

// --- a file without a name ---

// A file to read and write in `folder` (ending in '/', or empty for the working folder) that
// no name leads to; -1 with errno.
int unnamedFileIn(const std::string& folder)
{
    const std::string dir = folder.empty() ? std::string("./") : folder;
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
    // A file system without them: a named file whose name goes at once.
    std::string name = dir + ".velloran-frames.XXXXXX";
    const gfx::EndingSignalsHeld held;
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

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
    why = gfx::quotedEcho(name) + " does not end in " + std::string(extension);
    return false;
}

std::string OutputFile::failure(const std::string& why) const
{
    return (name_ == "-" ? std::string("cannot write to standard output")
                         : "cannot write " + gfx::quotedEcho(name_)) +
           ": " + why;
}

bool OutputFile::open(std::string& why)
{
    removeTemporaryWhateverHappens();
    if (name_ == "-") {
        kind_ = Kind::Direct;
        // A standard output that the run was started without holds a placeholder that takes
        // no writes (gfx/system/standard_descriptors.h): as closed, it is no place to write.
        const int mode = ::fcntl(STDOUT_FILENO, F_GETFL);
        if (mode >= 0 && (mode & O_ACCMODE) == O_RDONLY) {
            why = failure(std::strerror(EBADF));
            return false;
        }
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
        if (inPlaceFd_ < 0) {
            why = failure(reason());
            return false;
        }
        return openScratch(why);
    }
    kind_ = Kind::Replace;
    return openTemporary(target_, exists ? &st : nullptr, why);
}

// The picture of a hard-linked target is made in a file without a name, beside the target where
// its folder takes one, else in TMPDIR (or /tmp); it goes with the run however the run ends.
bool OutputFile::openScratch(std::string& why)
{
    int fd = unnamedFileIn(folderOf(target_));
    const int besideErrno = errno;
    if (fd < 0) {
        const char* tmp = std::getenv("TMPDIR");
        fd = unnamedFileIn(tmp && *tmp ? std::string(tmp) + "/" : std::string("/tmp/"));
    }
    if (fd < 0) errno = besideErrno;
    if (fd < 0 || !(file_ = ::fdopen(fd, "w+b"))) {
        why = failure(reason());
        if (fd >= 0) ::close(fd);
        return false;
    }
    return true;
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
    int fd = -1;
    {
        const gfx::EndingSignalsHeld held;
        fd = ::mkostemp(temp_.data(), O_CLOEXEC);
        if (fd >= 0) armCleanup(temp_);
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
        const gfx::EndingSignalsHeld held;  // the name is the target's, or still the cleanup's
        if (!synced || !closed || ::rename(temp_.c_str(), target_.c_str()) != 0) {
            why = failure(reason());
            discard();
            return false;
        }
        disarmCleanup();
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

// The picture is complete in the temporary file. The target changes only once the file system
// has set aside room for all of it, so a full disk or a quota refuses the picture before one
// old byte is overwritten; and no signal cuts the copy in half.
bool OutputFile::copyInPlace(std::string& why)
{
    const gfx::EndingSignalsHeld held;
    struct stat picture {};
    if (::fstat(::fileno(file_), &picture) != 0 || !reserveRoom(inPlaceFd_, picture.st_size)) {
        why = failure(reason());
        return false;
    }
    std::rewind(file_);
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
        if (!gfx::writeAll(inPlaceFd_, buf, n)) {
            why = failure(reason());
            return false;
        }
    }
    // What is left of a longer old picture goes.
    const int fd = inPlaceFd_;
    inPlaceFd_ = -1;
    const bool cut = ::ftruncate(fd, picture.st_size) == 0;
    const int cutErrno = errno;
    if (!(::close(fd) == 0 && cut)) {
        if (!cut) errno = cutErrno;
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
        disarmCleanup();
    }
    temp_.clear();
}

}  // namespace frames
