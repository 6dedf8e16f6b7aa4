// Surface: the only pixel store. 32-bit pixels in the display's order (0x00RRGGBB, the top
// byte always 0) or 1-bit pixels packed most significant bit first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gfx {

using Pixel = std::uint32_t;
// The bits of a pixel that hold its colour; the top byte of a stored pixel is always 0.
constexpr Pixel kColourMask = 0x00FFFFFFu;

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Half-open box: right and bottom are exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    [[nodiscard]] constexpr int width() const { return right - left; }
    [[nodiscard]] constexpr int height() const { return bottom - top; }
    [[nodiscard]] constexpr bool empty() const { return right <= left || bottom <= top; }
    [[nodiscard]] constexpr Rect intersect(const Rect& o) const
    {
        Rect r{left > o.left ? left : o.left, top > o.top ? top : o.top,
               right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom};
        if (r.empty()) return {};
        return r;
    }
    [[nodiscard]] constexpr Rect offset(int dx, int dy) const
    {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
    // Corners given in either order.
    [[nodiscard]] static constexpr Rect fromCorners(int x0, int y0, int x1, int y1)
    {
        return {x0 < x1 ? x0 : x1, y0 < y1 ? y0 : y1, x0 < x1 ? x1 : x0, y0 < y1 ? y1 : y0};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class PixelFormat : std::uint8_t { Xrgb32, Mono1 };

class Surface {
public:
    Surface() = default;
    // Zero-filled: black for Xrgb32, all bits 0 for Mono1. Non-positive sizes give an empty
    // surface.
    Surface(int width, int height, PixelFormat format);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] Size size() const { return {width_, height_}; }
    [[nodiscard]] PixelFormat format() const { return format_; }
    [[nodiscard]] bool empty() const { return width_ <= 0 || height_ <= 0; }
    [[nodiscard]] Rect bounds() const { return {0, 0, width_, height_}; }
    // Bytes per row.
    [[nodiscard]] std::size_t stride() const { return stride_; }
    [[nodiscard]] int bitsPerPixel() const { return format_ == PixelFormat::Xrgb32 ? 32 : 1; }

    // Xrgb32 rows (empty span on a Mono1 surface or a row outside the surface).
    [[nodiscard]] std::span<Pixel> row32(int y)
    {
        if (format_ != PixelFormat::Xrgb32 || y < 0 || y >= height_) return {};
        return {reinterpret_cast<Pixel*>(data_.data() + stride_ * static_cast<std::size_t>(y)),
                static_cast<std::size_t>(width_)};
    }
    [[nodiscard]] std::span<const Pixel> row32(int y) const
    {
        if (format_ != PixelFormat::Xrgb32 || y < 0 || y >= height_) return {};
        return {
            reinterpret_cast<const Pixel*>(data_.data() + stride_ * static_cast<std::size_t>(y)),
            static_cast<std::size_t>(width_)};
    }
    // Mono1 rows as packed bytes, bit 7 of byte 0 is x = 0.
    [[nodiscard]] std::span<std::uint8_t> rowMono(int y)
    {
        if (format_ != PixelFormat::Mono1 || y < 0 || y >= height_) return {};
        return {data_.data() + stride_ * static_cast<std::size_t>(y), stride_};
    }
    [[nodiscard]] std::span<const std::uint8_t> rowMono(int y) const
    {
        if (format_ != PixelFormat::Mono1 || y < 0 || y >= height_) return {};
        return {data_.data() + stride_ * static_cast<std::size_t>(y), stride_};
    }

    // Single-pixel access for tests and slow paths; out of bounds reads 0, writes nothing.
    // On a Mono1 surface a pixel is 0 or 1 (set and fill store any nonzero value as 1); on an
    // Xrgb32 surface they store the pixel with its top byte cleared.
    [[nodiscard]] Pixel at(int x, int y) const;
    void set(int x, int y, Pixel p);

    void fill(Pixel p);
    [[nodiscard]] std::span<std::uint8_t> bytes() { return data_; }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return data_; }

private:
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::Xrgb32;
    std::size_t stride_ = 0;
    std::vector<std::uint8_t> data_;
};

}  // namespace gfx
