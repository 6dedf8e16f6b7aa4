/*
 * Installs a terminate handler that runs the last cleanup, then exits quietly for std::bad_alloc
 * or passes anything else on.
 */
#include "gfx/system/out_of_memory.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <new>

#include <unistd.h>

#include "gfx/system/last_cleanup.h"
#include "gfx/system/messages.h"

namespace gfx {
namespace {

std::atomic<int> g_status{1};
std::atomic<bool> g_say{true};
std::terminate_handler g_previous = nullptr;

bool outOfMemory()
{
    const std::exception_ptr current = std::current_exception();
    // std::terminate can also be called with no exception in flight.
    if (!current) return false;
    try {
        std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
    }
    return false;
}

[[noreturn]] void onTerminate()
{
    runLastCleanup();
    if (outOfMemory()) {
        if (g_say.load()) sayInOneLine({"out of memory"});
        ::_exit(g_status.load());
    }
    if (g_previous) g_previous();
    std::abort();
}

}  // namespace

void endOnOutOfMemory(int status, bool say) noexcept
{
    g_status = status;
    g_say = say;
    // Set once only: a second std::set_terminate would return onTerminate itself, and g_previous
    // would then call it without end.
    static const std::terminate_handler previous = std::set_terminate(onTerminate);
    g_previous = previous;
}

}  // namespace gfx
