// The desktop's session bus, which SDL reaches through D-Bus (to keep the screen on, for input
// methods). With no bus named in the environment, D-Bus would start one through the X server
// (dbus-launch --autolaunch, where dbus-x11 is installed), and that bus and its launcher stay
// running after the show has ended, one pair per X display. The show uses a bus that is there
// and does without one otherwise. Knows neither SDL nor X.
#pragma once

namespace gfx::sdl {

// Whether a session bus is there to use: `address` (DBUS_SESSION_BUS_ADDRESS) names one, or
// `runtimeDir` (XDG_RUNTIME_DIR) holds the user's bus socket, where D-Bus looks next.
[[nodiscard]] bool sessionBusThere(const char* address, const char* runtimeDir);

// Before SDL starts: where no session bus is there, DBUS_SESSION_BUS_ADDRESS becomes an
// address that connects to nothing, so that D-Bus starts none.
void startNoSessionBus();

}  // namespace gfx::sdl
