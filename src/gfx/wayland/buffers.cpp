#include "gfx/wayland/buffers.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace gfx::wl {
namespace {

// Blocks owed past this many are owed as the whole buffer: redrawing it costs about as much.
constexpr std::size_t kMostOwed = 64;

// The descriptor of `bytes` of anonymous shared memory; -1 when none can be had.
int sharedMemory(std::size_t bytes)
{
    const int fd = ::memfd_create("velloran", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        if (errno == ENOMEM) throw std::bad_alloc();
        return -1;
    }
    int status = 0;
    do {
        status = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes));
    } while (status == EINTR);
    // Memory that cannot be had now is memory running out; a file system that cannot reserve
    // it up front still can grow the file.
    if (status == ENOSPC || status == ENOMEM) {
        ::close(fd);
        throw std::bad_alloc();
    }
    if (status != 0 && ::ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        ::close(fd);
        return -1;
    }
    // The compositor cannot be made to read past the end by someone shrinking it.
    ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    return fd;
}

}  // namespace

std::unique_ptr<ShmBuffer> ShmBuffer::make(wl_shm* shm, Size size)
{
    if (!shm || size.width <= 0 || size.height <= 0) return nullptr;
    const std::size_t stride = static_cast<std::size_t>(size.width) * 4;
    const std::size_t bytes = stride * static_cast<std::size_t>(size.height);
    const int fd = sharedMemory(bytes);
    if (fd < 0) return nullptr;
    void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        ::close(fd);
        throw std::bad_alloc();
    }
    std::unique_ptr<ShmBuffer> out(new ShmBuffer);
    out->data_ = data;
    out->bytes_ = bytes;
    out->size_ = size;
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    out->buffer_ = wl_shm_pool_create_buffer(pool, 0, size.width, size.height,
                                             static_cast<int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory; the compositor has its own mapping of it.
    wl_shm_pool_destroy(pool);
    ::close(fd);
    static constexpr wl_buffer_listener kListener{.release = released};
    wl_buffer_add_listener(out->buffer_, &kListener, out.get());
    return out;
}

ShmBuffer::~ShmBuffer()
{
    if (buffer_) wl_buffer_destroy(buffer_);
    if (data_) ::munmap(data_, bytes_);
}

void ShmBuffer::released(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; }

void ShmBuffer::owe(const std::vector<Rect>& blocks)
{
    if (owesAll_) return;
    if (owed_.size() + blocks.size() > kMostOwed) {
        oweAll();
        owed_.clear();
        return;
    }
    owed_.insert(owed_.end(), blocks.begin(), blocks.end());
}

bool BufferPool::canTake(Size size) const
{
    std::size_t sameSize = 0;
    for (const auto& b : buffers_) {
        if (b->size() != size) continue;
        if (!b->busy()) return true;
        ++sameSize;
    }
    return sameSize < kMaxBuffers;
}

ShmBuffer* BufferPool::take(wl_shm* shm, Size size)
{
    // A buffer of another size is of no more use; the compositor keeps its own mapping of one it
    // still reads.
    std::erase_if(buffers_, [size](const auto& b) { return b->size() != size; });
    const auto free =
        std::find_if(buffers_.begin(), buffers_.end(), [](const auto& b) { return !b->busy(); });
    if (free != buffers_.end()) return free->get();
    if (buffers_.size() >= kMaxBuffers) return nullptr;
    std::unique_ptr<ShmBuffer> made = ShmBuffer::make(shm, size);
    if (!made) return nullptr;
    buffers_.push_back(std::move(made));
    return buffers_.back().get();
}

void BufferPool::owe(const ShmBuffer* shown, const std::vector<Rect>& blocks, bool all)
{
    for (const auto& b : buffers_) {
        if (b.get() == shown) continue;
        if (all)
            b->oweAll();
        else
            b->owe(blocks);
    }
}

}  // namespace gfx::wl
