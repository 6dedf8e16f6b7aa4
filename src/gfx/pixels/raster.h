// Clipped drawing primitives on a Surface. Every primitive takes its geometry and a clip
// rectangle in surface coordinates; it intersects the clip with the surface's bounds itself, so
// callers may pass any clip. Shapes are computed from the unclipped geometry and each span is
// clipped, so a partly visible shape has the same pixels as the visible part of the whole
// shape.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/pixels/changed_rows.h"
#include "gfx/pixels/surface.h"

namespace gfx {

struct PenSpec {
    Pixel colour = 0;
    int width = 1;      // pixels; values below 1 draw as 1
    bool none = false;  // PS_NULL: no outline
};

struct BrushSpec {
    Pixel colour = 0x00FFFFFF;
    bool none = false;  // hollow: no fill
};

enum class RasterOp : std::uint8_t {
    Copy,       // D = S
    Xor,        // D = D ^ S
    And,        // D = D & S
    Or,         // D = D | S
    NotCopy,    // D = ~S
    DstInvert,  // D = ~D
    Blackness,  // D = 0
    Whiteness,  // D = all ones
};

// Whether the operation reads the source at all.
constexpr bool readsSource(RasterOp op)
{
    return op != RasterOp::DstInvert && op != RasterOp::Blackness && op != RasterOp::Whiteness;
}

// Colours a blit needs when it converts between colour and monochrome.
struct BlitColours {
    Pixel srcBackground = 0x00FFFFFF;  // colour -> mono: a source pixel equal to it gives 1
    Pixel dstBackground = 0x00FFFFFF;  // mono -> colour: 1 gives it
    Pixel dstText = 0;                 // mono -> colour: 0 gives it
};

// One per process in practice, but nothing stops two living side by side: it holds only
// caches of shape spans.
class Rasterizer {
public:
    Rasterizer();
    ~Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    void setPixel(Surface& s, const Rect& clip, int x, int y, Pixel p);
    // Needs no rasterizer of its own: for anything that fills boxes (the message box too).
    static void fillRect(Surface& s, const Rect& clip, const Rect& box, Pixel p);
    // Outline of pen width inside the box, fill with the brush inside the outline. The box is
    // normalised (corners in either order).
    void rectangle(Surface& s, const Rect& clip, const Rect& box, const PenSpec& pen,
                   const BrushSpec& brush);
    // Ellipse inscribed in the box: a ring of pen width inside the box, the brush inside it.
    void ellipse(Surface& s, const Rect& clip, const Rect& box, const PenSpec& pen,
                 const BrushSpec& brush);
    // Copies the w x h block at (sx, sy) of src onto (x, y) of dst with the raster operation,
    // converting colour <-> mono as the formats require. Returns false for a rop it cannot do
    // or empty surfaces.
    // With `changes`, marks there the rows of dst it wrote. (A whole back buffer copied to the
    // screen marks them all; the present finds the few that differ, once a frame rather than
    // once a step.)
    bool blit(Surface& dst, const Rect& clip, int x, int y, int w, int h, const Surface& src,
              int sx, int sy, RasterOp op, const BlitColours& colours,
              ChangedRows* changes = nullptr);
    // Copies the w x h block at (sx, sy) of the colour surface src onto (x, y) of the colour
    // surface dst where the monochrome mask's bit at (mx, my) and on is `copyWhere` (1 or 0),
    // leaving the other pixels of dst as they were: one pass over the block. Clipped to dst's
    // clip, src and the mask; false for other formats or when src is dst.
    bool maskedCopy(Surface& dst, const Rect& clip, int x, int y, int w, int h, const Surface& src,
                    int sx, int sy, const Surface& mask, int mx, int my, unsigned copyWhere);

private:
    struct Cache;
    Cache& cache();
    std::unique_ptr<Cache> cache_;       // made at the first ellipse: the GDI's is made before main
    std::vector<std::uint8_t> blitRow_;  // one source row of a blit within its own rows
};

}  // namespace gfx
