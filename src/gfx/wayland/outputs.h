// The compositor's outputs (its monitors) as they describe themselves: where each is in the
// desktop's logical space and how large, its mode in device pixels, its scale and refresh rate.
// In the order the compositor announced them, which --monitor counts by.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/pixels/surface.h"

struct wl_output;
struct wl_registry;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace gfx::wl {

struct Output {
    Output() = default;
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    std::uint32_t name = 0;  // the registry's
    wl_output* output = nullptr;
    zxdg_output_v1* xdg = nullptr;
    int x = 0;  // the logical position (xdg-output's, else wl_output's)
    int y = 0;
    Size logical;         // xdg-output's logical size; empty when it gave none
    Size mode;            // the current mode in device pixels, as the output's hardware has it
    bool turned = false;  // turned a quarter: the mode shows across the other way
    int scale = 1;
    int millihertz = 0;
    bool described = false;  // its first done has come

    // The mode as it shows, in device pixels.
    [[nodiscard]] Size deviceSize() const { return turned ? Size{mode.height, mode.width} : mode; }
    // The logical size: xdg-output's, else the mode shrunk by the scale.
    [[nodiscard]] Size logicalSize() const;
    [[nodiscard]] Rect logicalRect() const;
    // Device pixels to a logical pixel across and down (1 where unknown).
    [[nodiscard]] double scaleX() const;
    [[nodiscard]] double scaleY() const;
    // Frames a second, rounded; 0 where it says none.
    [[nodiscard]] int hz() const { return (millihertz + 500) / 1000; }
};

class Outputs {
public:
    // wl_output `name` announced at `version`.
    void add(wl_registry* registry, std::uint32_t name, std::uint32_t version);
    // False when `name` was none of them.
    bool remove(std::uint32_t name);
    void clear() { outputs_.clear(); }
    // xdg-output for the outputs there and those still to come.
    void describeWith(zxdg_output_manager_v1* manager);

    [[nodiscard]] const std::vector<std::unique_ptr<Output>>& all() const { return outputs_; }
    [[nodiscard]] const Output* byName(std::uint32_t name) const;
    [[nodiscard]] const Output* find(const wl_output* output) const;

private:
    void describe(Output& output);

    std::vector<std::unique_ptr<Output>> outputs_;
    zxdg_output_manager_v1* manager_ = nullptr;
};

}  // namespace gfx::wl
