#include "output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "png_write.h"

namespace frames {

bool OutputFile::open(std::string& why)
{
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            why = "cannot write '" + path_ + "': it is a directory";
            return false;
        }
        if (::access(path_.c_str(), W_OK) != 0) {
            why = "cannot write '" + path_ + "': " + std::strerror(errno);
            return false;
        }
    }
    temp_ = path_ + ".XXXXXX";
    const int fd = ::mkstemp(temp_.data());
    if (fd < 0) {
        why = "cannot write '" + path_ + "': " + std::strerror(errno);
        temp_.clear();
        return false;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        why = "cannot write '" + path_ + "': " + std::strerror(errno);
        ::close(fd);
        discard();
        return false;
    }
    return true;
}

bool OutputFile::write(const gfx::Surface& image, std::string& why)
{
    if (!writePng(image, file_, why)) {
        why = "cannot write '" + path_ + "': " + why;
        return false;
    }
    written_ = true;
    return true;
}

bool OutputFile::commit(std::string& why)
{
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed || ::rename(temp_.c_str(), path_.c_str()) != 0) {
        why = "cannot write '" + path_ + "': " + std::strerror(errno);
        discard();
        return false;
    }
    temp_.clear();
    return true;
}

void OutputFile::discard()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

}  // namespace frames
