// The connection to the compositor and its globals: the display that WAYLAND_DISPLAY names (the
// default one where it names none), the compositor's interfaces that the show binds, its
// outputs, and its seats handed to whoever takes input. Reading and dispatching its events,
// waiting on them with a limit, and the end of a connection that broke (the compositor gone, or
// a protocol error it reported): one line naming it, and status 1, as for a lost X server.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/wayland/outputs.h"

struct wl_compositor;
struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wp_fractional_scale_manager_v1;
struct wp_viewporter;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct zxdg_output_manager_v1;

namespace gfx::wl {

// Whoever takes input: told of each seat as it comes and goes.
class SeatHandler {
public:
    virtual void seatAdded(wl_seat* seat, std::uint32_t name) = 0;
    // False when `name` was no seat of theirs.
    virtual bool seatRemoved(std::uint32_t name) = 0;

protected:
    ~SeatHandler() = default;
};

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The display's name for messages: WAYLAND_DISPLAY, or the default one.
    [[nodiscard]] static std::string displayName();
    // Connects and reads the globals and what the outputs say of themselves; false with the
    // reason when there is no compositor, or one the show cannot use.
    bool open(std::string& whyNot);

    [[nodiscard]] wl_display* display() const { return display_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] wl_compositor* compositor() const { return compositor_; }
    [[nodiscard]] wl_shm* shm() const { return shm_; }
    [[nodiscard]] xdg_wm_base* wmBase() const { return wmBase_; }
    [[nodiscard]] wp_viewporter* viewporter() const { return viewporter_; }
    [[nodiscard]] wp_fractional_scale_manager_v1* fractionalScale() const { return fractional_; }
    [[nodiscard]] zxdg_decoration_manager_v1* decorations() const { return decorations_; }
    [[nodiscard]] const Outputs& outputs() const { return outputs_; }

    // The seats there are, and those to come, go to `handler` (null: to nobody).
    void handSeatsTo(SeatHandler* handler);

    // Sends what is queued and dispatches what has come, without waiting.
    void pump() { await(std::chrono::microseconds(0)); }
    // Waits up to `timeout` (none: without a limit) for the compositor's events or for `wakeFd`
    // (-1: none) to be readable, then dispatches what came; true when either came.
    bool await(std::optional<std::chrono::microseconds> timeout, int wakeFd = -1);
    // Sends everything and waits until the compositor has answered all of it.
    void roundtrip();
    // Sends what is queued.
    void flush();

private:
    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
    static void globalRemove(void* data, wl_registry* registry, std::uint32_t name);
    void bind(std::uint32_t name, const std::string& interface, std::uint32_t version);
    void bindSeat(std::uint32_t name, std::uint32_t version);
    // The connection broke: says why in one line and ends the process with status 1.
    [[noreturn]] void lost() const;
    void dispatchPending();

    std::string name_;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    wp_viewporter* viewporter_ = nullptr;
    wp_fractional_scale_manager_v1* fractional_ = nullptr;
    zxdg_decoration_manager_v1* decorations_ = nullptr;
    zxdg_output_manager_v1* xdgOutputs_ = nullptr;
    Outputs outputs_;
    // The seats announced before anyone takes them, by name and version: bound only then, so
    // that no event of theirs comes before their listener is there.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> seats_;
    SeatHandler* seatHandler_ = nullptr;
};

}  // namespace gfx::wl
