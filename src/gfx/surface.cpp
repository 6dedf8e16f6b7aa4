// LOCAL STUB
#include "gfx/surface.h"
namespace gfx {
// If either side is zero or negative both become 0, which leaves an empty surface with no rows.
Surface::Surface(int w, int h, PixelFormat f) : width_(w > 0 && h > 0 ? w : 0), height_(w > 0 && h > 0 ? h : 0), format_(f) {
  // Mono rows are padded to whole 32-bit words: 33 pixels take 8 bytes, where Xrgb32 takes 132.
  stride_ = f == PixelFormat::Xrgb32 ? std::size_t(width_) * 4 : ((std::size_t(width_) + 31) / 32) * 4;
  data_.assign(stride_ * std::size_t(height_), 0);
}
// The row functions do not check y; the caller keeps it within 0 to height - 1.
std::span<Pixel> Surface::row32(int y) { return {reinterpret_cast<Pixel*>(data_.data() + stride_ * y), std::size_t(width_)}; }
std::span<const Pixel> Surface::row32(int y) const { return {reinterpret_cast<const Pixel*>(data_.data() + stride_ * y), std::size_t(width_)}; }
std::span<std::uint8_t> Surface::rowMono(int y) { return {data_.data() + stride_ * y, stride_}; }
std::span<const std::uint8_t> Surface::rowMono(int y) const { return {data_.data() + stride_ * y, stride_}; }
// The leftmost mono pixel is the highest bit: x = 10 is bit 5 of byte 1.
Pixel Surface::at(int x, int y) const { if (x<0||y<0||x>=width_||y>=height_) return 0; if (format_==PixelFormat::Xrgb32) return row32(y)[x]; return (rowMono(y)[x/8] >> (7 - x%8)) & 1; }
void Surface::set(int x, int y, Pixel p) { if (x<0||y<0||x>=width_||y>=height_) return; if (format_==PixelFormat::Xrgb32) row32(y)[x]=p; else { auto r = rowMono(y); if (p) r[x/8] |= (0x80 >> (x%8)); else r[x/8] &= ~(0x80 >> (x%8)); } }
void Surface::fill(Pixel p) { for (int y=0;y<height_;++y) for(int x=0;x<width_;++x) set(x,y,p); }
}
