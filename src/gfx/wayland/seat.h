// One of the compositor's seats: its keyboard and its pointer, each made when the seat says it
// has one and gone when it says it has none any more.
#pragma once

#include <cstdint>
#include <memory>

struct wl_seat;

namespace gfx::wl {

class InputSink;
class Keyboard;
class Pointer;

class Seat {
public:
    Seat(InputSink& input, wl_seat* seat, std::uint32_t name);
    ~Seat();
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;

    [[nodiscard]] std::uint32_t name() const { return name_; }

private:
    static void capabilities(void* data, wl_seat* seat, std::uint32_t caps);
    static void seatName(void*, wl_seat*, const char*) {}

    InputSink& input_;
    wl_seat* seat_;
    std::uint32_t name_;
    std::unique_ptr<Keyboard> keyboard_;
    std::unique_ptr<Pointer> pointer_;
};

}  // namespace gfx::wl
