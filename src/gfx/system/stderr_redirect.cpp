/*
 * Swaps descriptor 2 for another file and back, keeping a duplicate of the original that also
 * serves as the message descriptor meanwhile.
 */
#include "gfx/system/stderr_redirect.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "gfx/system/messages.h"

namespace gfx {

StderrRedirect::StderrRedirect(int onto) { lendTo(onto); }

StderrRedirect::StderrRedirect()
{
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    lendTo(null);
    ::close(null);
}

void StderrRedirect::lendTo(int onto)
{
    if (onto < 0) return;
    // Text already buffered goes to the old target before the switch.
    std::fflush(stderr);
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ < 0) return;
    if (::dup2(onto, STDERR_FILENO) < 0) {
        ::close(saved_);
        // Tells the destructor that there is nothing to restore.
        saved_ = -1;
        return;
    }
    setMessageFd(saved_);
}

StderrRedirect::~StderrRedirect()
{
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    setMessageFd(STDERR_FILENO);
    ::close(saved_);
}

}  // namespace gfx
