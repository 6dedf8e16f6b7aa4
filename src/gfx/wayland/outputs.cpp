/*
 * Gathers what the compositor says about each monitor and derives sizes, positions and scale
 * factors from it. Outputs::add binds the registry's global and attaches a listener whose
 * callbacks write straight into an Output on the heap; an xdg-output, once there is a manager for
 * it, takes over the position and supplies the logical size. The const methods compute their
 * answers from those fields at each call, so they follow later events by themselves. Outputs and
 * the manager may be announced in either order, since add and describeWith both lead to describe.
 */
#include "gfx/wayland/outputs.h"

#include <wayland-client.h>

#include <algorithm>

#include "gfx/wayland/protocols/xdg-output-unstable-v1.h"

namespace gfx::wl {
namespace {

void geometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
              const char*, int32_t transform)
{
    auto* out = static_cast<Output*>(data);
    // Once there is an xdg-output its position wins, so a later geometry event must not overwrite
    // it. The transform is still taken, because the xdg-output listener brings none.
    if (!out->xdg) {
        out->x = x;
        out->y = y;
    }
    // Only quarter turns swap width and height; a half turn or a plain flip leaves the mode's
    // shape as it is.
    out->turned = transform == WL_OUTPUT_TRANSFORM_90 || transform == WL_OUTPUT_TRANSFORM_270 ||
                  transform == WL_OUTPUT_TRANSFORM_FLIPPED_90 ||
                  transform == WL_OUTPUT_TRANSFORM_FLIPPED_270;
}

void mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t refresh)
{
    // A compositor may list modes that are not in use; those must not replace the size and rate.
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    auto* out = static_cast<Output*>(data);
    out->mode = {width, height};
    // In thousandths of a hertz: 59940 becomes 60 in hz().
    out->millihertz = refresh;
}

void done(void* data, wl_output*) { static_cast<Output*>(data)->described = true; }

void scale(void* data, wl_output*, int32_t factor)
{
    // Never below 1, because logicalSize divides by it.
    static_cast<Output*>(data)->scale = std::max(1, factor);
}

// These two do nothing but must be there: version 4 can send them, and libwayland aborts on an
// event whose handler is null.
void name(void*, wl_output*, const char*) {}
void description(void*, wl_output*, const char*) {}

constexpr wl_output_listener kOutputListener{
    .geometry = geometry,
    .mode = mode,
    .done = done,
    .scale = scale,
    .name = name,
    .description = description,
};

void logicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y)
{
    auto* out = static_cast<Output*>(data);
    out->x = x;
    out->y = y;
}

void logicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height)
{
    static_cast<Output*>(data)->logical = {width, height};
}

void xdgDone(void*, zxdg_output_v1*) {}
void xdgName(void*, zxdg_output_v1*, const char*) {}
void xdgDescription(void*, zxdg_output_v1*, const char*) {}

constexpr zxdg_output_v1_listener kXdgOutputListener{
    .logical_position = logicalPosition,
    .logical_size = logicalSize,
    .done = xdgDone,
    .name = xdgName,
    .description = xdgDescription,
};

}  // namespace

Output::~Output()
{
    if (xdg) zxdg_output_v1_destroy(xdg);
    // Null when the bind in add failed.
    if (!output) return;
    // Older versions of the object know no release request and can only be dropped on the client's
    // side.
    if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(output);
    else
        wl_output_destroy(output);
}

Size Output::logicalSize() const
{
    if (logical.width > 0 && logical.height > 0) return logical;
    const Size device = deviceSize();
    // A 3840x2160 mode at scale 2 gives 1920x1080; before a mode has come this is 0x0.
    return {device.width / scale, device.height / scale};
}

Rect Output::logicalRect() const
{
    const Size size = logicalSize();
    return {x, y, x + size.width, y + size.height};
}

double Output::scaleX() const
{
    const Size size = logicalSize();
    const Size device = deviceSize();
    // 2560 device pixels across 2048 logical ones give 1.25. The fallback also keeps a size not
    // yet known from being divided by.
    return size.width > 0 && device.width > 0 ? static_cast<double>(device.width) / size.width
                                              : 1.0;
}

double Output::scaleY() const
{
    const Size size = logicalSize();
    const Size device = deviceSize();
    return size.height > 0 && device.height > 0 ? static_cast<double>(device.height) / size.height
                                                : 1.0;
}

void Outputs::add(wl_registry* registry, std::uint32_t name, std::uint32_t version)
{
    auto out = std::make_unique<Output>();
    out->name = name;
    // Version 4 is the newest whose events kOutputListener covers, and a bind may not ask for more
    // than was announced.
    out->output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface,
                                                           std::min<std::uint32_t>(version, 4)));
    if (!out->output) return;
    // The listener keeps this raw pointer; it survives the vector's growth because only the
    // unique_ptr moves.
    wl_output_add_listener(out->output, &kOutputListener, out.get());
    if (manager_) describe(*out);
    outputs_.push_back(std::move(out));
}

bool Outputs::remove(std::uint32_t name)
{
    const auto gone = std::find_if(outputs_.begin(), outputs_.end(),
                                   [name](const auto& o) { return o->name == name; });
    if (gone == outputs_.end()) return false;
    // This destroys the Output too, so pointers got from byName or find end here.
    outputs_.erase(gone);
    return true;
}

void Outputs::describeWith(zxdg_output_manager_v1* manager)
{
    manager_ = manager;
    // Catches up with the outputs announced before the manager.
    for (const auto& out : outputs_) describe(*out);
}

void Outputs::describe(Output& output)
{
    // An output gets at most one xdg-output, however often this is called.
    if (output.xdg || !manager_) return;
    output.xdg = zxdg_output_manager_v1_get_xdg_output(manager_, output.output);
    if (output.xdg) zxdg_output_v1_add_listener(output.xdg, &kXdgOutputListener, &output);
}

const Output* Outputs::byName(std::uint32_t name) const
{
    for (const auto& out : outputs_)
        if (out->name == name) return out.get();
    return nullptr;
}

const Output* Outputs::find(const wl_output* output) const
{
    for (const auto& out : outputs_)
        if (out->output == output) return out.get();
    return nullptr;
}

}  // namespace gfx::wl
