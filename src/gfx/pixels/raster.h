// Clipped drawing primitives on a Surface. Every primitive takes its geometry and a clip
// rectangle in surface coordinates; it intersects the clip with the surface's bounds itself, so
// callers may pass any clip. Shapes are computed from the unclipped geometry and each span is
// clipped, so a partly visible shape has the same pixels as the visible part of the whole
// shape.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/pixels/changed_rows.h"
#include "gfx/pixels/ellipse_stamp.h"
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

// An outlined rectangle wholly inside a colour surface, its top left at p (the caller clips):
// pen bands of pw rows at the top and the bottom, and between them pen, brush (where `fill`),
// pen on each row; w and h more than 2 * pw.
void outlinedRectInside32(Pixel* p, std::size_t rowPixels, int w, int h, int pw, Pixel pen,
                          Pixel brush, bool fill);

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
    // Inline: an outlined one wholly inside a colour surface goes straight to its rows.
    void rectangle(Surface& s, const Rect& clip, const Rect& box, const PenSpec& pen,
                   const BrushSpec& brush)
    {
        const int pw = std::max(pen.width, 1);
        if (!pen.none && s.format() == PixelFormat::Xrgb32 && box.width() > 2 * pw &&
            box.height() > 2 * pw && inside(box, clip, s)) [[likely]] {
            outlinedRectInside32(s.row32(box.top).data() + box.left, s.stride() / sizeof(Pixel),
                                 box.width(), box.height(), pw, pen.colour & kColourMask,
                                 brush.colour & kColourMask, !brush.none);
            return;
        }
        anyRectangle(s, clip, box, pen, brush);
    }
    // Ellipse inscribed in the box: a ring of pen width inside the box, the brush inside it.
    // Inline: the shape drawn last, drawn again wholly inside a colour surface with rows as
    // long, goes straight to its stamp.
    void ellipse(Surface& s, const Rect& clip, const Rect& box, const PenSpec& pen,
                 const BrushSpec& brush)
    {
        const int penWidth = pen.none ? 0 : std::max(pen.width, 1);
        const LastStamp& last = lastStamp_;
        if (last.stamp && box.width() == last.w && box.height() == last.h && penWidth == last.pen &&
            !brush.none && s.format() == PixelFormat::Xrgb32 &&
            s.stride() / sizeof(Pixel) == last.rowPixels && inside(box, clip, s)) [[likely]] {
            Pixel* const at = s.row32(box.top).data() + box.left;
            last.stamp->draw(at, pen.colour & kColourMask, brush.colour & kColourMask);
            return;
        }
        anyEllipse(s, clip, box, pen, brush);
    }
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
    // A normalised box wholly inside the clip and the surface.
    static bool inside(const Rect& box, const Rect& clip, const Surface& s)
    {
        return box.left >= std::max(clip.left, 0) && box.top >= std::max(clip.top, 0) &&
               box.right <= std::min(clip.right, s.width()) &&
               box.bottom <= std::min(clip.bottom, s.height());
    }
    void anyRectangle(Surface& s, const Rect& clip, const Rect& box, const PenSpec& pen,
                      const BrushSpec& brush);
    struct Cache;
    Cache& cache();
    struct LastStamp {
        const EllipseStamp* stamp = nullptr;
        int w = 0;
        int h = 0;
        int pen = 0;
        std::size_t rowPixels = 0;
    };
    void anyEllipse(Surface& s, const Rect& clip, const Rect& box, const PenSpec& pen,
                    const BrushSpec& brush);
    LastStamp lastStamp_;  // the stamp the last ellipse wholly inside a colour surface used
    std::unique_ptr<Cache> cache_;       // made at the first ellipse: the GDI's is made before main
    std::vector<std::uint8_t> blitRow_;  // one source row of a blit within its own rows
};

}  // namespace gfx
