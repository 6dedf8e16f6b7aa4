// LOCAL STUB
#include "gfx/raster.h"
namespace gfx {
struct Rasterizer::Cache {};
Rasterizer::Rasterizer() = default;
Rasterizer::~Rasterizer() = default;
void Rasterizer::setPixel(Surface& s, const Rect& clip, int x, int y, Pixel p) { Rect c = clip.intersect(s.bounds()); if (x>=c.left&&x<c.right&&y>=c.top&&y<c.bottom) s.set(x,y,p); }
// Clip, surface and box are cut down to one common rect before the loops. A box with right <= left
// or bottom <= top gives an empty rect and draws nothing.
void Rasterizer::fillRect(Surface& s, const Rect& clip, const Rect& box, Pixel p) { Rect c = clip.intersect(s.bounds()).intersect(box); for (int y=c.top;y<c.bottom;++y) for (int x=c.left;x<c.right;++x) s.set(x,y,p); }
void Rasterizer::rectangle(Surface& s, const Rect& clip, const Rect& b, const PenSpec& pen, const BrushSpec& brush) {
  Rect box = Rect::fromCorners(b.left,b.top,b.right,b.bottom);
  if (!pen.none) fillRect(s, clip, box, pen.colour);
  int w = pen.none ? 0 : pen.width;
  // The brush goes over the pen's colour, inset by the pen width: a 10 by 10 box with width 2 is
  // brushed from 2 to 8. A pen too wide for the box leaves this rect empty.
  if (!brush.none) fillRect(s, clip, {box.left+w, box.top+w, box.right-w, box.bottom-w}, brush.colour);
}
void Rasterizer::ellipse(Surface& s, const Rect& clip, const Rect& b, const PenSpec& pen, const BrushSpec& brush) { rectangle(s, clip, b, pen, brush); }
bool Rasterizer::blit(Surface& dst, const Rect& clip, int x, int y, int w, int h, const Surface& src, int sx, int sy, RasterOp op, const BlitColours& c) {
  Rect cl = clip.intersect(dst.bounds());
  // Clipped pixels are skipped one by one, so i and j still pair each target pixel with its own
  // source pixel.
  for (int j=0;j<h;++j) for (int i=0;i<w;++i) { int dx=x+i, dy=y+j; if (dx<cl.left||dx>=cl.right||dy<cl.top||dy>=cl.bottom) continue;
    Pixel sp = src.at(sx+i, sy+j);
    // Going to mono, only the exact background colour becomes 1; going to colour, 1 becomes
    // dstBackground and 0 dstText.
    if (src.format()==PixelFormat::Xrgb32 && dst.format()==PixelFormat::Mono1) sp = sp == c.srcBackground ? 1 : 0;
    else if (src.format()==PixelFormat::Mono1 && dst.format()==PixelFormat::Xrgb32) sp = sp ? c.dstBackground : c.dstText;
    // The inverting operations are masked with this, so that ~1 on a mono target gives 0 and a
    // colour keeps its top byte 0.
    Pixel d = dst.at(dx,dy); Pixel all = dst.format()==PixelFormat::Mono1 ? 1 : 0xFFFFFF;
    switch (op) { case RasterOp::Copy: d = sp; break; case RasterOp::Xor: d ^= sp; break; case RasterOp::And: d &= sp; break; case RasterOp::Or: d |= sp; break; case RasterOp::NotCopy: d = ~sp & all; break; case RasterOp::DstInvert: d = ~d & all; break; case RasterOp::Blackness: d = 0; break; case RasterOp::Whiteness: d = all; break; }
    dst.set(dx,dy,d); }
  return true;
}
}
