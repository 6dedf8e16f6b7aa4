// Where the show's window goes and what it is to the compositor: full screen on an output (the
// first announced unless told: Wayland has no primary one), or an ordinary window, as large as
// the show's screen at the desktop's scale, within that output; F11 and Alt+Enter switch a
// placed show between its window and full screen. Its window is made here and lives as long as
// this does; what the compositor configures it to reaches the surface.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gfx/display/display.h"
#include "gfx/display/display_options.h"
#include "gfx/wayland/toplevel.h"

namespace gfx::wl {

class Connection;
class SurfacePicture;
struct Output;

// What the placement tells the display.
class PlacementEvents {
public:
    // The window's size or state changed: all of it again.
    virtual void resized() = 0;
    virtual void closeAsked() = 0;

protected:
    ~PlacementEvents() = default;
};

class Placement final : private ToplevelEvents {
public:
    using Kind = DisplayOptions::Placement;

    Placement(Connection& connection, SurfacePicture& picture, PlacementEvents& events)
        : connection_(connection), picture_(picture), events_(events)
    {
    }

    // The output the show goes on (the first unless `wanted`); false with the reason when there
    // is none of that number.
    bool chooseHead(std::optional<int> wanted, std::string& whyNot);
    // The window as `kind` asks, hidden until the program shows its own, and its first
    // configure; false with the reason.
    bool openWindow(Kind kind, std::string& whyNot);

    // The program's screen: the output's size as the original had it, or 800x600 shown scaled.
    [[nodiscard]] Size screenSize() const;
    // The output's frames a second; the display's default where it says none.
    [[nodiscard]] int refreshRate() const;
    // The first configure has come.
    [[nodiscard]] bool configured() const { return configured_; }

    // F11 and Alt+Enter (not repeated), where an option placed the show.
    [[nodiscard]] bool switches(const InputEvent& input) const;
    // Window <-> full screen.
    void switchPlacement();

    // The program shows its window (its title). Its window goes with the display: one the
    // program destroys stays until then, its last picture shown (it comes back unchanged for a
    // program started again on the same display, as the benchmarks do).
    void show(const WindowInfo& info);

private:
    Size configured(Size offered, bool fullScreen) override;
    void closeAsked() override { events_.closeAsked(); }
    [[nodiscard]] const Output* head() const;
    // --window's size: the show's screen within the output, room left for a frame.
    [[nodiscard]] Size windowSize() const;

    Connection& connection_;
    SurfacePicture& picture_;
    PlacementEvents& events_;
    std::unique_ptr<Toplevel> toplevel_;
    Kind kind_ = Kind::Desktop;
    std::uint32_t headName_ = 0;  // the output's, in the registry
    Size headSize_;               // its logical size when chosen
    bool configured_ = false;
    Size windowed_;  // the window's size when it was last an ordinary one
};

}  // namespace gfx::wl
