// Writing a whole buffer to a descriptor, as a write may take only part of it.
#pragma once

#include <cstddef>
#include <string_view>

namespace gfx {

// Writes all `size` bytes to `fd`, going on after a short write or a signal that interrupts
// it. False on the first error, with errno saying which. Async-signal-safe: nothing is
// allocated, so handlers and a process short of memory use it too.
bool writeAll(int fd, const void* data, std::size_t size) noexcept;

inline bool writeAll(int fd, std::string_view text) noexcept
{
    return writeAll(fd, text.data(), text.size());
}

}  // namespace gfx
