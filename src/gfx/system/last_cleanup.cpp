/*
 * Keeps one cleanup with the id of the process that set it, and runs it only where that id still
 * matches.
 */
#include "gfx/system/last_cleanup.h"

#include <atomic>
#include <cstdlib>

#include <unistd.h>

namespace gfx {
namespace {

std::atomic<Cleanup> g_cleanup{nullptr};
std::atomic<pid_t> g_owner{0};

extern "C" void runAtExit() { runLastCleanup(); }

}  // namespace

void setLastCleanup(Cleanup cleanup) noexcept
{
    // The static registers the exit hook once, however often the cleanup is replaced.
    static const bool atExit = std::atexit(runAtExit) == 0;
    (void)atExit;
    g_owner = ::getpid();
    g_cleanup = cleanup;
}

void runLastCleanup() noexcept
{
    if (g_owner.load() != ::getpid()) return;
    if (const Cleanup cleanup = g_cleanup.load()) cleanup();
}

}  // namespace gfx
