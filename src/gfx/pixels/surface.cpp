/*
 * Builds and edits a byte store that holds either 32-bit pixels or packed 1-bit ones. The
 * constructor fixes size, format and stride, and the other methods work out their offsets from
 * those. Single-pixel access checks bounds first, then reaches the bytes through row32 or rowMono;
 * fill writes to the store directly.
 */
#include "gfx/pixels/surface.h"

#include <algorithm>
#include <cstring>

namespace gfx {
namespace {

// Mono rows are padded to whole 32-bit words, as monochrome bitmaps always were.
std::size_t strideFor(int width, PixelFormat format)
{
    const auto w = static_cast<std::size_t>(width);
    // A mono row of 33 pixels takes (33 + 31) / 32 = 2 words, so 8 bytes.
    return format == PixelFormat::Xrgb32 ? w * 4 : (w + 31) / 32 * 4;
}

}  // namespace

Surface::Surface(int width, int height, PixelFormat format) : format_(format)
{
    // The size stays 0 by 0, so at, set and fill return before touching the empty store.
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    stride_ = strideFor(width, format);
    data_.assign(stride_ * static_cast<std::size_t>(height), 0);
}

Pixel Surface::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    if (format_ == PixelFormat::Xrgb32) return row32(y)[static_cast<std::size_t>(x)];
    // x = 10 is in byte 1, shifted right by 7 - 2 = 5.
    return (rowMono(y)[static_cast<std::size_t>(x) / 8] >> (7 - x % 8)) & 1u;
}

void Surface::set(int x, int y, Pixel p)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (format_ == PixelFormat::Xrgb32) {
        row32(y)[static_cast<std::size_t>(x)] = p & kColourMask;
        return;
    }
    std::uint8_t& byte = rowMono(y)[static_cast<std::size_t>(x) / 8];
    const auto bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
    byte = static_cast<std::uint8_t>(p != 0 ? byte | bit : byte & ~bit);
}

void Surface::fill(Pixel p)
{
    if (empty()) return;
    if (format_ == PixelFormat::Xrgb32) {
        // Rows are contiguous (stride = width * 4), so the whole store is one run.
        auto* first = reinterpret_cast<Pixel*>(data_.data());
        std::fill_n(first, static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                    p & kColourMask);
        return;
    }
    if (p == 0) {
        std::fill(data_.begin(), data_.end(), std::uint8_t{0});
        return;
    }
    // Set only the bits of real pixels; the row padding stays 0.
    const std::size_t fullBytes = static_cast<std::size_t>(width_) / 8;
    const int tailBits = width_ % 8;
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* row = data_.data() + stride_ * static_cast<std::size_t>(y);
        std::memset(row, 0xFF, fullBytes);
        // Width 10 leaves 2 tail bits: 0xFF00 >> 2 is 0x3FC0, cut to 0xC0. With no tail, fullBytes
        // may be the whole stride, and this write would land past the row.
        if (tailBits != 0) row[fullBytes] = static_cast<std::uint8_t>(0xFF00u >> tailBits);
    }
}

}  // namespace gfx
