/*
 * Scales the program's picture into shared-memory buffers at the output's pixel density and
 * commits them to a wl_surface. The way in is present: it takes a buffer and the changed blocks,
 * draw brings that buffer up to date, and send attaches, damages and commits it. A buffer owes the
 * blocks that changed while others were shown, so usually only those and the new ones are drawn.
 * Changes of size or scale call invalidate, after which the picture is drawn whole. Between
 * frames, ready waits for the compositor's frame callback.
 */
#include "gfx/wayland/surface.h"

#include <wayland-client.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "gfx/wayland/connection.h"
#include "gfx/wayland/protocols/fractional-scale-v1.h"
#include "gfx/wayland/protocols/viewporter.h"

namespace gfx::wl {
namespace {

// `rect` of `from` into `to`, both of one size; the caller clips.
void copyRect(const PixelTarget& from, const Rect& rect, const PixelTarget& to)
{
    // Four bytes to a pixel.
    const auto bytes = static_cast<std::size_t>(rect.width()) * 4;
    for (int y = rect.top; y < rect.bottom; ++y) {
        // One offset serves both sides, which holds only while the two have the same pitch.
        const std::size_t offset =
            static_cast<std::size_t>(y) * to.pitch + static_cast<std::size_t>(rect.left) * 4;
        std::memcpy(to.pixels + offset, from.pixels + offset, bytes);
    }
}

// `block` lies wholly within one of `blocks`.
bool coveredBy(const std::vector<Rect>& blocks, const Rect& block)
{
    // A block covered only by two others together does not count; that costs a needless draw,
    // never a missing one.
    return std::any_of(blocks.begin(), blocks.end(), [&](const Rect& r) {
        return r.left <= block.left && r.top <= block.top && r.right >= block.right &&
               r.bottom >= block.bottom;
    });
}

}  // namespace

SurfacePicture::SurfacePicture(Connection& connection, SurfaceEvents& events)
    : connection_(connection), events_(events)
{
    surface_ = wl_compositor_create_surface(connection_.compositor());
    static constexpr wl_surface_listener kListener{.enter = entered, .leave = left};
    wl_surface_add_listener(surface_, &kListener, this);
    if (connection_.viewporter())
        viewport_ = wp_viewporter_get_viewport(connection_.viewporter(), surface_);
    // A fractional scale makes buffers that are no whole multiple of the logical size, which only
    // a viewport can express, so without one it is not asked for.
    if (connection_.fractionalScale() && viewport_) {
        fractional_ = wp_fractional_scale_manager_v1_get_fractional_scale(
            connection_.fractionalScale(), surface_);
        static constexpr wp_fractional_scale_v1_listener kScale{.preferred_scale = preferredScale};
        wp_fractional_scale_v1_add_listener(fractional_, &kScale, this);
    }
}

SurfacePicture::~SurfacePicture()
{
    // A callback still pending would otherwise call frameDone on an object that is gone.
    if (frame_) wl_callback_destroy(frame_);
    pool_.clear();
    if (fractional_) wp_fractional_scale_v1_destroy(fractional_);
    if (viewport_) wp_viewport_destroy(viewport_);
    wl_surface_destroy(surface_);
}

void SurfacePicture::entered(void* data, wl_surface*, wl_output* output)
{
    auto* self = static_cast<SurfacePicture*>(data);
    // Taken before the change, so that scaleChanged can tell whether the buffer's size really
    // differs.
    const Size before = self->bufferSize();
    self->entered_.push_back(output);
    self->scaleChanged(before);
}

void SurfacePicture::left(void* data, wl_surface*, wl_output* output)
{
    auto* self = static_cast<SurfacePicture*>(data);
    const Size before = self->bufferSize();
    std::erase(self->entered_, output);
    self->scaleChanged(before);
}

void SurfacePicture::preferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale120)
{
    auto* self = static_cast<SurfacePicture*>(data);
    const Size before = self->bufferSize();
    // In 120ths: 180 stands for a scale of 1.5.
    self->scale120_ = scale120;
    self->scaleChanged(before);
}

void SurfacePicture::frameDone(void* data, wl_callback* callback, std::uint32_t)
{
    auto* self = static_cast<SurfacePicture*>(data);
    wl_callback_destroy(callback);
    if (self->frame_ == callback) self->frame_ = nullptr;
}

void SurfacePicture::scaleChanged(Size before)
{
    // Moving between outputs of the same scale ends here, without a redraw.
    if (bufferSize() == before) return;
    invalidate();
    events_.rescaled();
}

const Output* SurfacePicture::scaleOutput() const
{
    const Output* densest = nullptr;
    for (wl_output* output : entered_) {
        const Output* out = connection_.outputs().find(output);
        // Where the surface straddles outputs, the densest sets the scale, so the picture is sharp
        // there and is shrunk on the others. An output no longer listed is passed over.
        if (out && (!densest || out->scaleX() > densest->scaleX())) densest = out;
    }
    return densest ? densest : expected_;
}

int SurfacePicture::integerScale() const
{
    const Output* out = scaleOutput();
    return out ? out->scale : 1;
}

Size SurfacePicture::bufferSize() const
{
    if (logical_.width <= 0 || logical_.height <= 0) return {};
    if (!viewport_) {
        // Without a viewport only wl_surface's buffer scale is left, and that takes whole numbers.
        const int n = integerScale();
        return {logical_.width * n, logical_.height * n};
    }
    if (scale120_ > 0) {
        // Rounded half away from zero, as the compositor reckons it.
        const auto scaled = [this](int v) {
            // 801 logical pixels at 180 make 1201.5, which gives 1202. The wide type keeps the
            // product from overflowing an int.
            return static_cast<int>((static_cast<long long>(v) * scale120_ + 60) / 120);
        };
        return {scaled(logical_.width), scaled(logical_.height)};
    }
    // No preferred scale has come, so the ratio of the output's device pixels to its logical ones
    // serves, for each axis by itself.
    const Output* out = scaleOutput();
    if (!out) return logical_;
    return {static_cast<int>(std::lround(logical_.width * out->scaleX())),
            static_cast<int>(std::lround(logical_.height * out->scaleY()))};
}

std::pair<int, int> SurfacePicture::toBuffer(double x, double y) const
{
    const Size buffer = bufferSize();
    if (logical_.width <= 0 || logical_.height <= 0) return {0, 0};
    // Floor, not a cast alone: at scale 1 a point at -0.5 belongs to pixel -1, outside the
    // surface, where a cast would make it 0.
    return {static_cast<int>(std::floor(x * buffer.width / logical_.width)),
            static_cast<int>(std::floor(y * buffer.height / logical_.height))};
}

void SurfacePicture::setLogicalSize(Size size)
{
    if (size == logical_) return;
    logical_ = size;
    invalidate();
}

void SurfacePicture::map()
{
    mapped_ = true;
    invalidate();
}

bool SurfacePicture::ready() const
{
    // An unmapped or unsized surface counts as ready because present then returns without needing
    // a buffer. Otherwise the last frame must have been answered and the pool must have a buffer
    // to give.
    return !mapped_ || logical_.width <= 0 || (!frame_ && pool_.canTake(bufferSize()));
}

bool SurfacePicture::present(const Surface& picture, ChangedRows* changes)
{
    const Size target = bufferSize();
    if (!mapped_ || target.width <= 0 || target.height <= 0 || picture.empty()) {
        // Nothing of it shows yet: all of it once the window does.
        if (changes) changes->clear();
        // The cleared changes can no longer say what is out of date, so the next picture has to be
        // drawn whole.
        invalidate();
        return true;
    }
    fitInto(picture, target);
    // Done before take, and needed by draw as well: copying blocks from a buffer of another size
    // would fetch the wrong pixels.
    if (lastShown_ && lastShown_->size() != target) lastShown_ = nullptr;  // it goes now
    ShmBuffer* buffer = pool_.take(connection_.shm(), target);
    // The changes are still untouched here, so the caller can present the same picture again
    // later.
    if (!buffer) return false;
    // With nothing changed there is no commit, and what is on the screen stays.
    if (!takeBlocks(picture, changes)) return true;
    draw(picture, *buffer);
    sentBlocks();
    return true;
}

void SurfacePicture::draw(const Surface& picture, ShmBuffer& buffer)
{
    const PixelTarget pixels = buffer.pixels();
    // The bars around the picture are painted only in this branch; the other leaves them as the
    // buffer already has them.
    if (everything() || buffer.owesAll()) {
        scaler().fillBars(pixels);
        scaler().scaleBlock(picture, Rect{0, 0, picture.width(), picture.height()}, pixels);
    } else {
        // What changed since this buffer was last shown, as the last one shown has it (a copy:
        // cheaper than scaling it again), then what changed now.
        for (const Rect& block : buffer.owed()) {
            if (coveredBy(blocks(), block)) continue;  // drawn anew below
            const Rect to = scaler().targetRect(block);
            // With no other buffer to copy from, the block is scaled from the picture again.
            if (lastShown_ && lastShown_ != &buffer)
                copyRect(lastShown_->pixels(), to, pixels);
            else
                scaler().scaleBlock(picture, block, pixels);
        }
        // After the copies, because those still show the previous picture where the two overlap.
        for (const Rect& block : blocks()) scaler().scaleBlock(picture, block, pixels);
    }
    buffer.paidUp();
    lastShown_ = &buffer;
    // Records what just changed, so that the other buffers can catch up when their turn comes.
    pool_.owe(&buffer, blocks(), everything());
    send(buffer, pixels.size);
}

void SurfacePicture::send(ShmBuffer& buffer, Size size)
{
    if (viewport_) {
        // The destination persists across commits, so it is sent only when it differs.
        if (destination_ != logical_) {
            wp_viewport_set_destination(viewport_, logical_.width, logical_.height);
            destination_ = logical_;
        }
    } else if (const int n = size.width / std::max(1, logical_.width); n != bufferScale_) {
        // A buffer 1600 across for 800 logical pixels gives 2. This too persists until it is set
        // again.
        wl_surface_set_buffer_scale(surface_, n);
        bufferScale_ = n;
    }
    wl_surface_attach(surface_, buffer.buffer(), 0, 0);
    // Against what the compositor shows now: the blocks that changed, or all of it.
    if (wl_surface_get_version(surface_) < WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
        // Older surfaces take damage only in logical coordinates, so the whole surface is marked
        // and no block has to be converted back.
        wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);
    } else if (everything()) {
        // Larger than any buffer; the compositor clips it.
        wl_surface_damage_buffer(surface_, 0, 0, INT32_MAX, INT32_MAX);
    } else {
        for (const Rect& block : blocks()) {
            const Rect to = scaler().targetRect(block);
            if (!to.empty())
                wl_surface_damage_buffer(surface_, to.left, to.top, to.width(), to.height());
        }
    }
    static constexpr wl_callback_listener kFrame{.done = frameDone};
    // Asked for before the commit, as the request takes effect with it. Until frameDone clears
    // frame_, ready answers false for a mapped surface with a size.
    frame_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frame_, &kFrame, this);
    wl_surface_commit(surface_);
    buffer.attached();
    connection_.flush();
}

}  // namespace gfx::wl
