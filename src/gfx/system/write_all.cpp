#include "gfx/system/write_all.h"

#include <cerrno>

#include <unistd.h>

namespace gfx {

bool writeAll(int fd, const void* data, std::size_t size) noexcept
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {  // nothing taken and no reason given: not worth looping on
            errno = EIO;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace gfx
