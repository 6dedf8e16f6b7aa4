/*
 * Connects to the Wayland compositor, binds the globals it announces and then carries events and
 * requests. open() comes first: its roundtrips run the registry callbacks, which fill the object
 * pointers and the output list, and it then checks that the indispensable ones are there. Seats
 * announced before there is a handler wait in a list until handSeatsTo() binds them. Afterwards
 * await() sleeps, reads and dispatches, so listeners run inside it. A connection that fails in
 * these later calls ends the process in lost(), so callers get no error to handle.
 */
#include "gfx/wayland/connection.h"

#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "gfx/system/messages.h"
#include "gfx/wayland/protocols/fractional-scale-v1.h"
#include "gfx/wayland/protocols/viewporter.h"
#include "gfx/wayland/protocols/xdg-decoration-unstable-v1.h"
#include "gfx/wayland/protocols/xdg-output-unstable-v1.h"
#include "gfx/wayland/protocols/xdg-shell.h"

namespace gfx::wl {
namespace {

// libwayland's own complaints would be a second line beside the one the show says.
void quietLog(const char*, va_list) {}

// The pong is only queued here and leaves with a later flush; a compositor may take a client that
// does not answer for hung.
void ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
constexpr xdg_wm_base_listener kWmBaseListener{.ping = ping};

// Binds the lower of the two versions: an offer of 6 with `most` 4 gives 4, an offer of 3 gives 3.
// Asking for more than is offered is a protocol error, and going past `most` could bring events
// that the listeners have no function for. The cast is unchecked, so T must match `interface`.
template <typename T>
T* bindAs(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
          std::uint32_t version, std::uint32_t most)
{
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(version, most)));
}

}  // namespace

Connection::~Connection()
{
    if (!display_) return;
    handSeatsTo(nullptr);
    // Proxies go before the disconnect, which frees the connection their destroy requests are
    // queued on. Globals that were not offered are still null and are skipped, so this also serves
    // an open() that failed halfway.
    outputs_.clear();
    if (xdgOutputs_) zxdg_output_manager_v1_destroy(xdgOutputs_);
    if (decorations_) zxdg_decoration_manager_v1_destroy(decorations_);
    if (fractional_) wp_fractional_scale_manager_v1_destroy(fractional_);
    if (viewporter_) wp_viewporter_destroy(viewporter_);
    if (wmBase_) xdg_wm_base_destroy(wmBase_);
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

std::string Connection::displayName()
{
    const char* env = std::getenv("WAYLAND_DISPLAY");
    return env && *env ? env : "wayland-0";
}

bool Connection::open(std::string& whyNot)
{
    name_ = displayName();
    const std::string cannot = "cannot open the Wayland display " + name_ + ": ";
    // Set before connecting, so that a failed connect is quiet too; the handler holds for the
    // whole process.
    wl_log_set_handler_client(quietLog);
    display_ = wl_display_connect(nullptr);
    if (!display_) {
        whyNot = cannot + std::strerror(errno);
        return false;
    }
    static constexpr wl_registry_listener kRegistryListener{.global = global,
                                                            .global_remove = globalRemove};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // The globals, then what the outputs say of themselves.
    for (int i = 0; i < 2; ++i) {
        // The first pass delivers the announcements, and bind() sends its requests from inside it.
        // The answers to those are certain to have arrived only when the second pass ends.
        if (wl_display_roundtrip(display_) < 0) {
            whyNot = cannot + "it closed the connection (" + std::strerror(errno) + ")";
            return false;
        }
    }
    // Only the first one missing is named: without both wl_shm and xdg_wm_base, the message speaks
    // of shared memory. The optional globals are not checked and may stay null.
    const char* missing = !compositor_ ? "surfaces (wl_compositor)"
                          : !shm_      ? "shared memory (wl_shm)"
                          : !wmBase_   ? "windows (xdg_wm_base)"
                                       : nullptr;
    if (missing) {
        whyNot = cannot + "it offers no " + missing;
        return false;
    }
    if (outputs_.all().empty()) {
        whyNot = cannot + "it has no output";
        return false;
    }
    return true;
}

void Connection::global(void* data, wl_registry*, std::uint32_t name, const char* interface,
                        std::uint32_t version)
{
    static_cast<Connection*>(data)->bind(name, interface, version);
}

// Of the globals kept in a single pointer the first announced wins, and a second one matches no
// branch. Outputs and seats may come in any number.
void Connection::bind(std::uint32_t name, const std::string& interface, std::uint32_t version)
{
    if (interface == wl_compositor_interface.name && !compositor_) {
        compositor_ = bindAs<wl_compositor>(registry_, name, wl_compositor_interface, version, 4);
    } else if (interface == wl_shm_interface.name && !shm_) {
        shm_ = bindAs<wl_shm>(registry_, name, wl_shm_interface, version, 1);
    } else if (interface == xdg_wm_base_interface.name && !wmBase_) {
        wmBase_ = bindAs<xdg_wm_base>(registry_, name, xdg_wm_base_interface, version, 5);
        if (wmBase_) xdg_wm_base_add_listener(wmBase_, &kWmBaseListener, nullptr);
    } else if (interface == wp_viewporter_interface.name && !viewporter_) {
        viewporter_ = bindAs<wp_viewporter>(registry_, name, wp_viewporter_interface, version, 1);
    } else if (interface == wp_fractional_scale_manager_v1_interface.name && !fractional_) {
        fractional_ = bindAs<wp_fractional_scale_manager_v1>(
            registry_, name, wp_fractional_scale_manager_v1_interface, version, 1);
    } else if (interface == zxdg_decoration_manager_v1_interface.name && !decorations_) {
        decorations_ = bindAs<zxdg_decoration_manager_v1>(
            registry_, name, zxdg_decoration_manager_v1_interface, version, 1);
    } else if (interface == zxdg_output_manager_v1_interface.name && !xdgOutputs_) {
        xdgOutputs_ = bindAs<zxdg_output_manager_v1>(registry_, name,
                                                     zxdg_output_manager_v1_interface, version, 3);
        outputs_.describeWith(xdgOutputs_);
    } else if (interface == wl_output_interface.name) {
        outputs_.add(registry_, name, version);
    } else if (interface == wl_seat_interface.name) {
        if (seatHandler_)
            bindSeat(name, version);
        else
            seats_.emplace_back(name, version);
    }
}

void Connection::bindSeat(std::uint32_t name, std::uint32_t version)
{
    if (auto* seat = bindAs<wl_seat>(registry_, name, wl_seat_interface, version, 5))
        seatHandler_->seatAdded(seat, name);
}

void Connection::globalRemove(void* data, wl_registry*, std::uint32_t name)
{
    auto* self = static_cast<Connection*>(data);
    // A removal gives only the number, not the interface, so the owners are tried in turn. A seat
    // still waiting was never bound and is just forgotten; the handler gets any number left over,
    // even one that was no seat.
    if (self->outputs_.remove(name)) return;
    auto& seats = self->seats_;
    const auto waiting = std::find_if(seats.begin(), seats.end(),
                                      [name](const auto& seat) { return seat.first == name; });
    if (waiting != seats.end()) {
        seats.erase(waiting);
    } else if (self->seatHandler_) {
        self->seatHandler_->seatRemoved(name);
    }
}

void Connection::handSeatsTo(SeatHandler* handler)
{
    seatHandler_ = handler;
    if (!handler) return;
    // seatAdded() must not dispatch events: a removal arriving then could erase from seats_ during
    // this loop.
    for (const auto& [name, version] : seats_) bindSeat(name, version);
    seats_.clear();
}

void Connection::dispatchPending()
{
    if (wl_display_dispatch_pending(display_) < 0) lost();
}

void Connection::flush()
{
    // EAGAIN means a full socket; the rest stays buffered for a later flush.
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) lost();
}

// Waits for the compositor or `wakeFd`, false when the time runs out. Preparing to read fails
// while events are queued, so those are dispatched first, or the wait could sleep on work already
// here. Once prepared, each path must read or cancel.
bool Connection::await(std::optional<std::chrono::microseconds> timeout, int wakeFd)
{
    while (wl_display_prepare_read(display_) != 0) dispatchPending();
    // What does not fit the socket now goes once it can take more.
    const bool unsent = wl_display_flush(display_) < 0;
    if (unsent && errno != EAGAIN) {
        wl_display_cancel_read(display_);
        lost();
    }
    pollfd fds[2] = {
        {wl_display_get_fd(display_), static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)), 0},
        {wakeFd, POLLIN, 0}};
    timespec limit{};
    // No timeout waits without limit, and a negative one counts as zero. 2,500,000 us becomes 2 s
    // and 500,000,000 ns.
    if (timeout) {
        const auto us = std::max<std::int64_t>(0, timeout->count());
        limit = {static_cast<time_t>(us / 1'000'000), static_cast<long>(us % 1'000'000 * 1000)};
    }
    const int ready = ::ppoll(fds, wakeFd >= 0 ? 2 : 1, timeout ? &limit : nullptr, nullptr);
    // An error or hang-up goes to the read as well, which then reports the failure.
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
        if (wl_display_read_events(display_) < 0) lost();
    } else {
        wl_display_cancel_read(display_);
    }
    dispatchPending();
    // A signal's handler interrupts the wait: what it left is read by whoever watches wakeFd.
    return ready > 0 || (ready < 0 && errno == EINTR);
}

void Connection::roundtrip()
{
    if (wl_display_roundtrip(display_) < 0) lost();
}

// Does not return, so callers go on without a check of their own. On a protocol error libwayland
// may know no interface for the object, hence the null test.
void Connection::lost() const
{
    if (wl_display_get_error(display_) == EPROTO) {
        const wl_interface* interface = nullptr;
        std::uint32_t id = 0;
        const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
        const std::string where =
            std::string(interface ? interface->name : "an object") + " " + std::to_string(id);
        sayInOneLine({"the Wayland display ", name_, " reported a protocol error on ", where,
                      " (code ", std::to_string(code), ")"});
    } else {
        sayInOneLine({"lost the connection to the Wayland display ", name_});
    }
    ::_exit(1);
}

}  // namespace gfx::wl
