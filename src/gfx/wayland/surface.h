// The show's surface and what it shows: the picture scaled by our own scaler into
// shared-memory buffers at the device pixels of the output it is on (the integer buffer scale,
// or the output's own scale through the viewporter: the compositor's preferred fractional
// one where it says it, else its device pixels to a logical one), so that every picture pixel
// is a whole block of device pixels and the compositor scales nothing. Only the blocks that
// changed are drawn and damaged, at most one present a frame callback: a window the compositor
// does not show asks for no frame, and so costs nothing.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "gfx/display/fitted_presenter.h"
#include "gfx/pixels/surface.h"
#include "gfx/wayland/buffers.h"

struct wl_callback;
struct wl_output;
struct wl_surface;
struct wp_fractional_scale_v1;
struct wp_viewport;

namespace gfx::wl {

class Connection;
struct Output;

// What the surface tells the display.
class SurfaceEvents {
public:
    // Its scale changed: all of it again, at the new one.
    virtual void rescaled() = 0;

protected:
    ~SurfaceEvents() = default;
};

class SurfacePicture final : public FittedPresenter {
public:
    SurfacePicture(Connection& connection, SurfaceEvents& events);
    ~SurfacePicture() override;
    SurfacePicture(const SurfacePicture&) = delete;
    SurfacePicture& operator=(const SurfacePicture&) = delete;

    [[nodiscard]] wl_surface* surface() const { return surface_; }
    // The surface's size in the compositor's logical pixels (what its window was configured
    // to); a change repaints all of it.
    void setLogicalSize(Size size);
    [[nodiscard]] Size logicalSize() const { return logical_; }
    // The output whose scale counts until the compositor says which the surface is on.
    void expectOutput(const Output* output) { expected_ = output; }
    // Shown: its first buffer attached at the next present.
    void map();

    bool present(const Surface& picture, ChangedRows* changes) override;
    [[nodiscard]] bool ready() const override;
    // Its toPicture() takes buffer pixels (toBuffer() below).
    [[nodiscard]] Size targetSize() const override { return bufferSize(); }

    // A position on the surface, in logical pixels, as buffer pixels.
    [[nodiscard]] std::pair<int, int> toBuffer(double x, double y) const;

private:
    static void entered(void* data, wl_surface* surface, wl_output* output);
    static void left(void* data, wl_surface* surface, wl_output* output);
    static void preferredScale(void* data, wp_fractional_scale_v1* scale, std::uint32_t scale120);
    static void frameDone(void* data, wl_callback* callback, std::uint32_t time);

    // The output whose device pixels the buffer is made of: the densest the surface is on.
    [[nodiscard]] const Output* scaleOutput() const;
    [[nodiscard]] int integerScale() const;
    [[nodiscard]] Size bufferSize() const;
    void scaleChanged(Size before);
    // The buffer's blocks drawn, its scale told, damaged, attached and committed.
    void draw(const Surface& picture, ShmBuffer& buffer);
    void send(ShmBuffer& buffer, Size size);

    Connection& connection_;
    SurfaceEvents& events_;
    wl_surface* surface_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    wp_fractional_scale_v1* fractional_ = nullptr;
    wl_callback* frame_ = nullptr;  // asked for with the last present, not yet done
    std::vector<wl_output*> entered_;
    const Output* expected_ = nullptr;
    std::uint32_t scale120_ = 0;  // the compositor's preferred scale, in 120ths; 0: none said
    Size logical_;
    Size destination_;  // the viewport's, as last set
    int bufferScale_ = 1;
    bool mapped_ = false;

    BufferPool pool_;
    const ShmBuffer* lastShown_ = nullptr;  // the buffer of the last present, up to date
};

}  // namespace gfx::wl
