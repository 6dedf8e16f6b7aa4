// A pointer device for a Wayland seat that has none (sway's headless backend has no input
// devices): it makes a virtual pointer and holds it until its standard input closes, so that
// the seat has a pointer and `swaymsg seat - cursor move` moves it over the clients. Prints
// "ready" once the pointer is there.
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include <poll.h>
#include <unistd.h>

#include "virtual_pointer_unstable_v1.h"

namespace {

wl_seat* g_seat = nullptr;
zwlr_virtual_pointer_manager_v1* g_manager = nullptr;

void global(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g_seat)
        g_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g_manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void globalRemove(void*, wl_registry*, std::uint32_t) {}

}  // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "virtual_pointer: no Wayland display\n");
        return 1;
    }
    static constexpr wl_registry_listener kListener{.global = global,
                                                    .global_remove = globalRemove};
    wl_registry_add_listener(wl_display_get_registry(display), &kListener, nullptr);
    wl_display_roundtrip(display);
    if (!g_seat || !g_manager) {
        std::fprintf(stderr,
                     "virtual_pointer: the compositor has no seat or no virtual pointers\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g_manager, g_seat);
    wl_display_roundtrip(display);
    std::printf("ready\n");
    std::fflush(stdout);
    // Until standard input closes, answering the compositor meanwhile.
    pollfd fds[2] = {{.fd = 0, .events = POLLIN, .revents = 0},
                     {.fd = wl_display_get_fd(display), .events = POLLIN, .revents = 0}};
    char byte;
    while (poll(fds, 2, -1) >= 0) {
        if (fds[0].revents && read(0, &byte, 1) <= 0) break;
        if (fds[1].revents && wl_display_dispatch(display) < 0) break;
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_disconnect(display);
    return 0;
}
