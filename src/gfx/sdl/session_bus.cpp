#include "gfx/sdl/session_bus.h"

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace gfx::sdl {

bool sessionBusThere(const char* address, const char* runtimeDir)
{
    if (address && *address) return true;
    if (!runtimeDir || !*runtimeDir) return false;
    // D-Bus takes the socket only when it is the user's own.
    const std::string socket = std::string(runtimeDir) + "/bus";
    struct stat st {};
    return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid();
}

void startNoSessionBus()
{
    if (sessionBusThere(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR")))
        return;
    // No transport of this name: the connection fails at once, and nothing is started.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace gfx::sdl
