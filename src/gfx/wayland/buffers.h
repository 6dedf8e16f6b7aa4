// Shared-memory buffers for the show's surface: a small pool of buffers of one size, each
// reused once the compositor has released it and never while it holds it. A buffer keeps what
// was drawn into it, so that reusing it means drawing only what changed since it was last
// shown: the blocks of the picture it owes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/pixels/scaler.h"
#include "gfx/pixels/surface.h"

struct wl_buffer;
struct wl_shm;

namespace gfx::wl {

class ShmBuffer {
public:
    // A buffer of `size` device pixels; null when the compositor's memory cannot be had (the
    // descriptor limit). Throws std::bad_alloc when memory runs out.
    static std::unique_ptr<ShmBuffer> make(wl_shm* shm, Size size);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    [[nodiscard]] wl_buffer* buffer() const { return buffer_; }
    [[nodiscard]] Size size() const { return size_; }
    [[nodiscard]] PixelTarget pixels() const
    {
        return {static_cast<std::uint8_t*>(data_), static_cast<std::size_t>(size_.width) * 4,
                size_};
    }
    // The compositor holds it from its attach until it releases it.
    [[nodiscard]] bool busy() const { return busy_; }
    void attached() { busy_ = true; }

    // What it must be brought up to date with before it is shown again: picture blocks, or
    // all of it.
    [[nodiscard]] bool owesAll() const { return owesAll_; }
    [[nodiscard]] const std::vector<Rect>& owed() const { return owed_; }
    void owe(const std::vector<Rect>& blocks);
    void oweAll() { owesAll_ = true; }
    void paidUp()
    {
        owed_.clear();
        owesAll_ = false;
    }

private:
    ShmBuffer() = default;
    static void released(void* data, wl_buffer* buffer);

    wl_buffer* buffer_ = nullptr;
    void* data_ = nullptr;
    std::size_t bytes_ = 0;
    Size size_;
    bool busy_ = false;
    bool owesAll_ = true;  // a new buffer holds nothing
    std::vector<Rect> owed_;
};

class BufferPool {
public:
    // At most this many: two take turns where the compositor reads a buffer until the next
    // arrives (its software renderer), one where it copies it at once.
    static constexpr std::size_t kMaxBuffers = 3;

    // A buffer of `size` that the compositor does not hold, made where none is and there is
    // room; null otherwise. Buffers of another size go.
    ShmBuffer* take(wl_shm* shm, Size size);
    // Whether take() would give one.
    [[nodiscard]] bool canTake(Size size) const;
    // Every buffer but `shown` owes `blocks` (all of it, with `all`).
    void owe(const ShmBuffer* shown, const std::vector<Rect>& blocks, bool all);
    void clear() { buffers_.clear(); }

private:
    std::vector<std::unique_ptr<ShmBuffer>> buffers_;
};

}  // namespace gfx::wl
