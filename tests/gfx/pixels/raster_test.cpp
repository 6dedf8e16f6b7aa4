/*
 * Checks the software rasterizer pixel by pixel against pictures made in a slower, plainer way. A
 * typical test fills a Surface with a flat colour or noise, draws on it, builds the expected
 * Surface with simple loops or by cropping another drawing, and gives both to samePixels. The
 * clipping tests share one table of drawings that take an offset, so the same shape can be placed
 * on a small surface and on a larger one around it. Several ellipse tests reuse one Rasterizer on
 * purpose, since it keeps worked-out shapes between calls and earlier drawings must not change
 * later ones. Blits are compared with a per-pixel reference or with results worked out by hand.
 */
#include "gfx/pixels/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/framework/types.h"  // POINT, for lists of places

namespace gfx {
namespace {

constexpr Pixel kWhite = 0x00FFFFFF;
constexpr Pixel kBlack = 0;
constexpr Pixel kPen = 0x00102030;
constexpr Pixel kBrush = 0x00C0A080;
constexpr Pixel kBack = 0x00445566;  // what the target held: shows every untouched pixel
// Reaches past the test surfaces on all four sides, so a draw given this clip is cut by the
// surface's own edges alone.
constexpr Rect kAll{-1000, -1000, 1000, 1000};

// Every pixel compared; on a mismatch says how many differ and where the first one is.
testing::AssertionResult samePixels(const Surface& actual, const Surface& expected)
{
    // Must come before the loops: they walk the actual surface's size and read the expected one at
    // the same places. The format counts too, since a mono 1 and a colour pixel of value 1 would
    // compare equal.
    if (actual.size() != expected.size() || actual.format() != expected.format())
        return testing::AssertionFailure() << "surfaces differ in size or format";
    int count = 0;
    std::ostringstream first;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.at(x, y) == expected.at(x, y)) continue;
            // Only the first mismatch is described; the post-increment still counts it, so the
            // total in the message includes it.
            if (count++ == 0)
                first << "(" << x << ", " << y << ") is 0x" << std::hex << actual.at(x, y)
                      << ", expected 0x" << expected.at(x, y);
        }
    }
    if (count == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << count << " pixels differ, the first at " << first.str();
}

// A deterministic picture that differs at every neighbouring pixel.
Pixel noise(int x, int y)
{
    // The coordinates are made unsigned first, so the products wrap modulo 2^32 instead of
    // overflowing, and negative coordinates are allowed. The products are formed before the xor.
    auto h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h & 0x00FFFFFFu;
}

// Surface of the format filled with noise whose origin is shifted by (ox, oy), so a window of a
// bigger surface can hold the same background.
Surface noisy(int w, int h, PixelFormat f, int ox = 0, int oy = 0)
{
    Surface s(w, h, f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With an origin of (12, 12), pixel (0, 0) here equals pixel (12, 12) of an unshifted
            // surface. For mono, one bit out of the middle of the hash is kept, because a mono
            // pixel holds 0 or 1.
            const Pixel p = noise(x + ox, y + oy);
            s.set(x, y, f == PixelFormat::Xrgb32 ? p : (p >> 7) & 1u);
        }
    return s;
}

Surface filled(int w, int h, Pixel p, PixelFormat f = PixelFormat::Xrgb32)
{
    Surface s(w, h, f);
    s.fill(p);
    return s;
}

// Copies the half-open rectangle r, keeping the format. There is no clipping here, so r has to lie
// inside s.
Surface crop(const Surface& s, const Rect& r)
{
    Surface out(r.width(), r.height(), s.format());
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) out.set(x, y, s.at(r.left + x, r.top + y));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Clipped drawing equals unclipped drawing cropped, for every primitive.

using Draw = std::function<void(Rasterizer&, Surface&, const Rect& clip, int ox, int oy)>;
// One drawing for the clipping tests. At offset (0, 0) its geometry fits a 12x12 surface; ox and
// oy move all of it, and the clip is passed on unchanged. The target format is stated so that the
// test can make a matching surface.
struct NamedDraw {
    const char* name;
    PixelFormat target;
    Draw draw;
};

// Built on first use and shared read-only afterwards. The noise makes misplaced pixels visible,
// and the solid white row 3 guarantees that a colour-to-mono blit with white as background has
// ones to produce. The blit clipping test also takes its key colour from that row.
const Surface& picture()
{
    static const Surface p = [] {
        Surface s = noisy(9, 8, PixelFormat::Xrgb32, 50, 50);
        for (int x = 0; x < 9; ++x) s.set(x, 3, kWhite);
        return s;
    }();
    return p;
}

// An 11-wide source is not a whole number of bytes at one bit a pixel, so its rows end inside a
// byte.
const Surface& monoPicture()
{
    static const Surface p = noisy(11, 10, PixelFormat::Mono1, 7, 3);
    return p;
}

std::vector<NamedDraw> primitives()
{
    const PenSpec pen1{kPen, 1, false};
    const PenSpec pen3{kPen, 3, false};
    const PenSpec noPen{kPen, 1, true};
    const BrushSpec brush{kBrush, false};
    const BrushSpec hollow{kBrush, true};
    const auto X = PixelFormat::Xrgb32;
    const auto M = PixelFormat::Mono1;
    // The draws below capture by value, this helper and the pens and brushes included, because the
    // returned table outlives this function's locals.
    auto rect = [](int l, int t, int r, int b, int ox, int oy) {
        return Rect{l + ox, t + oy, r + ox, b + oy};
    };
    return {
        {"pixel", X,
         [](Rasterizer& r, Surface& s, const Rect& c, int ox, int oy) {
             // As 5 and 12 share no factor, the rows come out as 0, 5, 10, 3, 8, 1, 6, 11, 4, 9,
             // 2, 7: one pixel in each row and each column, so a clip at any edge cuts some and
             // keeps others.
             for (int i = 0; i < 12; ++i) r.setPixel(s, c, i + ox, (i * 5) % 12 + oy, kPen);
         }},
        {"fillRect", X,
         [=](Rasterizer& r, Surface& s, const Rect& c, int ox, int oy) {
             r.fillRect(s, c, rect(1, 2, 11, 10, ox, oy), kPen);
         }},
        {"fillRect mono", M,
         [=](Rasterizer& r, Surface& s, const Rect& c, int ox, int oy) {
             r.fillRect(s, c, rect(1, 2, 11, 10, ox, oy), kWhite);
         }},
        {"rectangle 1", X,
         [=](Rasterizer& r, Surface& s, const Rect& c, int ox, int oy) {
             r.rectangle(s, c, rect(0, 1, 12, 11, ox, oy), pen1, brush);
         }},
        {"rectangle 3 reversed corners", X,
         [=](Rasterizer& r, Surface& s, const Rect& c, int ox, int oy) {
             // Left 11 and right 1, top 12 and bottom 0: after the corners are put in order this
             // is the box {1, 0, 11, 12}.
             r.rectangle(s, c, rect(11, 12, 1, 0, ox, oy), pen3, brush);
         }},
        {"rectangle mono", M,
         [=](Rasterizer& r, Surface& s, const Rect& c, int ox, int oy) {
             r.rectangle(s, c, rect(1, 1, 12, 11, ox, oy), pen3, BrushSpec{kWhite, false});
         }},
        {"ellipse 11 pen 3", X,
         [=](Rasterizer& r, Surface& s, const Rect& c, int ox, int oy) {
             r.ellipse(s, c, rect(0, 1, 11, 12, ox, oy), pen3, brush);
         }},
        {"ellipse 12x9 pen 1", X,
         [=](Rasterizer& r, Surface& s, const Rect& c, int ox, int oy) {
             r.ellipse(s, c, rect(0, 2, 12, 11, ox, oy), pen1, brush);
         }},
        {"ellipse hollow", X,
         [=](Rasterizer& r, Surface& s, const Rect& c, int ox, int oy) {
             r.ellipse(s, c, rect(1, 0, 10, 12, ox, oy), pen3, hollow);
         }},
        {"ellipse no pen", X,
         [=](Rasterizer& r, Surface& s, const Rect& c, int ox, int oy) {
             r.ellipse(s, c, rect(1, 1, 12, 8, ox, oy), noPen, brush);
         }},
        {"ellipse mono", M,
         [=](Rasterizer& r, Surface& s, const Rect& c, int ox, int oy) {
             r.ellipse(s, c, rect(0, 0, 12, 12, ox, oy), PenSpec{kWhite, 2, false}, brush);
         }},
        {"blit xor", X,
         [](Rasterizer& r, Surface& s, const Rect& c, int ox, int oy) {
             r.blit(s, c, 2 + ox, 1 + oy, 9, 8, picture(), 0, 0, RasterOp::Xor, {});
         }},
        {"blit mono to colour", X,
         [](Rasterizer& r, Surface& s, const Rect& c, int ox, int oy) {
             // The three colours are the source background, used when the target is mono, then the
             // target colours for ones and for zeros. Here ones become kBrush and zeros kPen.
             r.blit(s, c, 1 + ox, 1 + oy, 11, 10, monoPicture(), 0, 0, RasterOp::Copy,
                    BlitColours{0, kBrush, kPen});
         }},
        {"blit colour to mono", M,
         [](Rasterizer& r, Surface& s, const Rect& c, int ox, int oy) {
             // White source pixels become 1 and the others 0, so the picture's white row 3 lands
             // as a run of ones on target row 5.
             r.blit(s, c, 3 + ox, 2 + oy, 9, 8, picture(), 0, 0, RasterOp::Copy,
                    BlitColours{kWhite, 0, 0});
         }},
        {"blit mono to mono", M,
         [](Rasterizer& r, Surface& s, const Rect& c, int ox, int oy) {
             r.blit(s, c, 1 + ox, 0 + oy, 11, 10, monoPicture(), 0, 0, RasterOp::Xor, {});
         }},
    };
}

TEST(Clipping, DrawingThroughAClipEqualsTheWholeDrawingMaskedByIt)
{
    const Rect clips[] = {
        {3, -5, 40, 40},  // left edge
        {-5, -5, 7, 40},  // right edge
        {-5, 4, 40, 40},  // top edge
        {-5, -5, 40, 9},  // bottom edge
        {2, 3, 9, 10},    // a window inside
        {5, 5, 5, 9},     // empty
        {0, 0, 12, 12},   // exactly the surface
    };
    for (const auto& p : primitives()) {
        // The rasterizer is shared by the whole drawing and the clipped ones, so a shape it kept
        // from the unclipped call is met again under a clip.
        Rasterizer r;
        Surface whole = noisy(12, 12, p.target);
        p.draw(r, whole, kAll, 0, 0);
        for (const Rect& clip : clips) {
            SCOPED_TRACE(std::string(p.name) + " clip " + std::to_string(clip.left) + "," +
                         std::to_string(clip.top) + "," + std::to_string(clip.right) + "," +
                         std::to_string(clip.bottom));
            Surface clipped = noisy(12, 12, p.target);
            p.draw(r, clipped, clip, 0, 0);
            // The expected picture starts from the same noise as the clipped one. Outside the clip
            // it must stay noise; inside it takes the whole drawing's pixels, which already
            // include the effect of Xor on that background.
            Surface expected = noisy(12, 12, p.target);
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x)
                    if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
                        expected.set(x, y, whole.at(x, y));
            EXPECT_TRUE(samePixels(clipped, expected));
        }
    }
}

TEST(Clipping, DrawingAcrossTheSurfaceEdgesEqualsTheCroppedWholeDrawing)
{
    // Besides shifts over one edge or a corner, two offsets leave nothing visible: {0, 12} puts
    // the drawing wholly below the surface and {-13, 0} wholly left of it, as no drawing is wider
    // than 12.
    const POINT offsets[] = {{-6, 0}, {6, 0},   {0, -6},  {0, 7},  {-4, -5},
                             {5, 7},  {-11, 3}, {11, -2}, {0, 12}, {-13, 0}};
    for (const auto& p : primitives()) {
        Rasterizer r;
        for (const POINT o : offsets) {
            SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(o.x) + "," +
                         std::to_string(o.y));
            // The small surface stands for the window {12, 12, 24, 24} of the big one. Its noise
            // is shifted by 12 and the big drawing moved by 12, so background and shape line up:
            // at offset (-6, 0) the big one is drawn at (6, 12) and its left half falls outside
            // the window.
            Surface small = noisy(12, 12, p.target, 12, 12);
            p.draw(r, small, kAll, o.x, o.y);
            Surface big = noisy(36, 36, p.target);
            p.draw(r, big, kAll, 12 + o.x, 12 + o.y);
            EXPECT_TRUE(samePixels(small, crop(big, {12, 12, 24, 24})));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Rectangles and fills.

// The ring of pen width p inside the box, the brush inside it, nothing outside the box.
Surface expectedRectangle(const Rect& box, const PenSpec& pen, const BrushSpec& brush)
{
    Surface s = filled(12, 12, kBack);
    // No pen means a ring of width 0, so the brush takes the whole box; widths below 1 count as 1.
    const int p = pen.none ? 0 : std::max(pen.width, 1);
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            // Distance in pixels to the nearest edge, 0 on the outermost ring. For the box {1, 2,
            // 8, 9} and pen 3, pixel (4, 5) has distance 3 on all four sides, which is not below
            // 3, so it is the single brush pixel; its neighbours have 2 and are pen.
            const int depth =
                std::min({x - box.left, box.right - 1 - x, y - box.top, box.bottom - 1 - y});
            if (depth < p)
                s.set(x, y, pen.colour);
            else if (!brush.none)
                s.set(x, y, brush.colour);
        }
    return s;
}

TEST(Rectangle, RingOfPenWidthInsideTheBoxWithTheBrushInside)
{
    struct Case {
        Rect box;
        PenSpec pen;
        BrushSpec brush;
    };
    const BrushSpec brush{kBrush, false};
    const Case cases[] = {
        {{2, 3, 9, 10}, {kPen, 1, false}, brush},            // the 1-pixel outer ring
        {{0, 0, 12, 12}, {kPen, 3, false}, brush},           // 3-pixel ring, 6x6 inside
        {{1, 2, 8, 9}, {kPen, 3, false}, brush},             // 7 wide: 1 pixel of brush
        {{1, 2, 7, 11}, {kPen, 3, false}, brush},            // 6 wide: all pen
        {{1, 1, 11, 3}, {kPen, 1, false}, brush},            // 2 high: all pen
        {{2, 2, 10, 10}, {kPen, 0, false}, brush},           // width below 1 draws as 1
        {{2, 2, 10, 10}, {kPen, 2, true}, brush},            // no pen: the brush fills the box
        {{2, 2, 10, 10}, {kPen, 2, false}, {kBrush, true}},  // hollow: inside untouched
        {{3, 3, 4, 4}, {kPen, 1, false}, brush},             // one pixel
        {{4, 4, 4, 9}, {kPen, 1, false}, brush},             // empty: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.box.left) + "," + std::to_string(c.box.top) + "," +
                     std::to_string(c.box.right) + "," + std::to_string(c.box.bottom) + " pen " +
                     std::to_string(c.pen.width));
        const Rect& b = c.box;
        const Surface expected = expectedRectangle(b, c.pen, c.brush);
        Rasterizer r;
        // Corners in either order give the same box.
        for (const Rect given :
             {b, Rect{b.right, b.top, b.left, b.bottom}, Rect{b.left, b.bottom, b.right, b.top},
              Rect{b.right, b.bottom, b.left, b.top}}) {
            Surface s = filled(12, 12, kBack);
            r.rectangle(s, kAll, given, c.pen, c.brush);
            EXPECT_TRUE(samePixels(s, expected));
        }
    }
}

TEST(FillRect, FillsTheHalfOpenBoxOnly)
{
    Rasterizer r;
    // Unlike rectangle(), fillRect does not put reversed corners in order: {9, 3, 2, 10} paints
    // nothing. The loops that build the expected picture agree, because x starts at 9 and the
    // limit is 2.
    for (const Rect box : {Rect{2, 3, 9, 10}, Rect{0, 0, 12, 12}, Rect{5, 5, 6, 6},
                           Rect{9, 3, 2, 10} /* reversed: empty */}) {
        Surface s = filled(12, 12, kBack);
        r.fillRect(s, kAll, box, kPen);
        Surface expected = filled(12, 12, kBack);
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) expected.set(x, y, kPen);
        EXPECT_TRUE(samePixels(s, expected)) << box.left << "," << box.top;
    }
}

TEST(FillRect, RunsOfEveryLengthFromEveryAlignmentFillExactlyThemselves)
{
    // Long runs are filled in 32-byte stores aligned between the ends; each length and start
    // within 32 bytes meets a different first, middle and last store.
    Rasterizer r;
    // Eight starts of 4-byte pixels cover the 32 bytes of one store, and 80 pixels are ten such
    // stores. The furthest run ends at column 87 of 100, and the rows above and below are there to
    // catch stray writes.
    for (int x = 0; x < 8; ++x) {
        for (int n = 1; n <= 80; ++n) {
            Surface s = filled(100, 3, kBack);
            r.fillRect(s, kAll, Rect{x, 1, x + n, 2}, kPen);
            Surface expected = filled(100, 3, kBack);
            for (int i = x; i < x + n; ++i) expected.set(i, 1, kPen);
            ASSERT_TRUE(samePixels(s, expected)) << "start " << x << ", length " << n;
        }
    }
}

TEST(Mono, ColoursMapToTheNearestOfBlackAndWhite)
{
    struct Case {
        Pixel colour;
        Pixel bit;
    };
    // The nearer colour is decided by the sum of the three channels, whose middle is 765 / 2 =
    // 382.5. 0x7F8080 sums to 127 + 128 + 128 = 383 and gives 1; 0x7F7F80 sums to 382 and gives 0.
    // One full channel (255) is black, two (510) are white.
    const Case cases[] = {{0x00000000, 0},           {0x00FFFFFF, 1}, {0x007F8080, 1} /* 383 */,
                          {0x007F7F80, 0} /* 382 */, {0x00FF0000, 0}, {0x00FFFF00, 1},
                          {0x000000FF, 0},           {0x00C0C0C0, 1}};
    Rasterizer r;
    for (const Case c : cases) {
        SCOPED_TRACE(c.colour);
        // The surface starts as the opposite bit, so both a pixel that was missed and one painted
        // by mistake are seen.
        const Pixel before = 1 - c.bit;
        Surface s = filled(13, 4, before, PixelFormat::Mono1);
        r.setPixel(s, kAll, 0, 0, c.colour);
        // Columns 3 to 12 begin inside the first byte and end inside the second, so partial bytes
        // are written at both ends while columns 0 to 2 must keep their bits.
        r.fillRect(s, kAll, {3, 1, 13, 3}, c.colour);
        EXPECT_EQ(s.at(0, 0), c.bit);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 13; ++x) {
                const bool inside = (x == 0 && y == 0) || (x >= 3 && y >= 1 && y < 3);
                ASSERT_EQ(s.at(x, y), inside ? c.bit : before) << x << "," << y;
            }
    }
}

// ---------------------------------------------------------------------------------------------
// Ellipses.

struct EllipseCase {
    int w;
    int h;
    int pen;
};
// Chosen for odd and even sides, unequal axes and the limits of the ring. With 12x12 and pen 6 the
// inner box is 0 wide and there is no brush; 3x3 with pen 1 leaves an inner box of one pixel; 1x1
// and 2x9 have no inner ellipse either.
const EllipseCase kEllipses[] = {{11, 11, 3}, {12, 12, 1}, {12, 7, 2}, {5, 12, 1}, {10, 11, 3},
                                 {12, 12, 6}, {3, 3, 1},   {1, 1, 1},  {2, 9, 1},  {12, 12, 4}};

// Scales the point so that the ellipse becomes the unit circle. In a 12x12 box, the centre of
// pixel (0, 4) gives u = -5.5 / 6 and v = -1.5 / 6, a sum of about 0.90, so it is inside; pixel
// (0, 3) gives about 1.01 and is outside. The small tolerance keeps points exactly on the rim
// inside despite rounding. w and h must not be 0.
bool insideEllipse(double px, double py, double l, double t, double w, double h)
{
    const double u = (px - (l + w / 2)) / (w / 2);
    const double v = (py - (t + h / 2)) / (h / 2);
    return u * u + v * v <= 1.0 + 1e-9;
}

TEST(Ellipse, PixelCentresInsideTheInscribedEllipseAreFilled)
{
    Rasterizer r;
    for (const EllipseCase c : kEllipses) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Surface s = filled(12, 12, kBack);
        // With the pen's none flag set, the brush covers the full outer ellipse, whatever the pen
        // width says.
        r.ellipse(s, kAll, {0, 0, c.w, c.h}, PenSpec{kPen, 1, true}, BrushSpec{kBrush, false});
        Surface expected = filled(12, 12, kBack);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (insideEllipse(x + 0.5, y + 0.5, 0, 0, c.w, c.h)) expected.set(x, y, kBrush);
        EXPECT_TRUE(samePixels(s, expected));
    }
}

TEST(Ellipse, RingIsTheOuterEllipseLessTheShrunkBoxEllipse)
{
    Rasterizer r;
    for (const EllipseCase c : kEllipses) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " pen " +
                     std::to_string(c.pen));
        const int l = (12 - c.w) / 2;
        const int t = (12 - c.h) / 2;
        Surface s = filled(12, 12, kBack);
        r.ellipse(s, kAll, {l, t, l + c.w, t + c.h}, PenSpec{kPen, c.pen, false},
                  BrushSpec{kBrush, false});
        // The inner ellipse is inscribed in the box shrunk by the pen on each side: 11 wide with
        // pen 3 leaves 5. At zero or below there is no inner ellipse, and the size must be tested
        // before insideEllipse divides by it.
        const int iw = c.w - 2 * c.pen;
        const int ih = c.h - 2 * c.pen;
        int brushPixels = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                const double px = x + 0.5;
                const double py = y + 0.5;
                Pixel want = kBack;
                // The inner ellipse is asked first because it lies within the outer one; in the
                // other order its pixels would all be taken for pen.
                if (iw > 0 && ih > 0 && insideEllipse(px, py, l + c.pen, t + c.pen, iw, ih))
                    want = kBrush;
                else if (insideEllipse(px, py, l, t, c.w, c.h))
                    want = kPen;
                brushPixels += want == kBrush;
                ASSERT_EQ(s.at(x, y), want) << "at " << x << "," << y;
            }
        // The brush colour reaches the centre whenever an inner ellipse exists.
        if (iw > 0 && ih > 0) {
            EXPECT_GT(brushPixels, 0);
            EXPECT_EQ(s.at(l + (c.w - 1) / 2, t + (c.h - 1) / 2), kBrush);
        }
    }
}

TEST(Ellipse, IsSymmetricStaysInItsBoxAndHasAnEvenRing)
{
    Rasterizer r;
    for (const EllipseCase c : kEllipses) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " pen " +
                     std::to_string(c.pen));
        // The box starts at column 1 of a 14-wide surface, so even the widest case, ending at 13,
        // has a free column on either side where a spill would show.
        const Rect box{1, 0, 1 + c.w, c.h};
        Surface s = filled(14, 14, kBack);
        r.ellipse(s, kAll, box, PenSpec{kPen, c.pen, false}, BrushSpec{kBrush, false});
        bool touches[4] = {};  // left, top, right, bottom edge of the box
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 14; ++x) {
                const Pixel p = s.at(x, y);
                const bool inBox = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                if (!inBox) {
                    ASSERT_EQ(p, kBack) << "outside the box at " << x << "," << y;
                    continue;
                }
                // Mirrors x about the middle of the box: for the box from 1 to 12, column 1 pairs
                // with column 11 and column 6 with itself. The check below does the same for rows.
                ASSERT_EQ(p, s.at(box.left + box.right - 1 - x, y))
                    << "left/right " << x << "," << y;
                ASSERT_EQ(p, s.at(x, box.top + box.bottom - 1 - y))
                    << "top/bottom " << x << "," << y;
                if (p == kBack) continue;
                touches[0] |= x == box.left;
                touches[1] |= y == box.top;
                touches[2] |= x == box.right - 1;
                touches[3] |= y == box.bottom - 1;
                // The rim is pen: a painted pixel next to an unpainted one is never brush.
                for (const POINT n :
                     {POINT{x - 1, y}, POINT{x + 1, y}, POINT{x, y - 1}, POINT{x, y + 1}}) {
                    const bool nInBox =
                        n.x >= box.left && n.x < box.right && n.y >= box.top && n.y < box.bottom;
                    // The box test has to come first: a neighbour at y = -1 lies off the surface,
                    // and the short circuit keeps it from being read.
                    if (!nInBox || s.at(n.x, n.y) == kBack) {
                        ASSERT_EQ(p, kPen) << "rim at " << x << "," << y;
                    }
                }
            }
        // Inscribed: it reaches all four sides (a box 2 wide is too thin for its tips to
        // cover a pixel centre).
        if (c.w > 2 && c.h > 2) {
            EXPECT_TRUE(touches[0] && touches[1] && touches[2] && touches[3]);
        }
        // Along the middle row and column the ring is exactly the pen width.
        if (c.w > 2 * c.pen && c.h > 2 * c.pen) {
            const int my = c.h / 2;
            const int mx = box.left + c.w / 2;
            // Walks in from the left edge along the middle row. The condition above leaves room
            // for brush beyond the pen, which stops the walk: for 11x11 with pen 3, columns 1, 2
            // and 3 are pen and column 4 is brush.
            int left = 0;
            while (s.at(box.left + left, my) == kPen) ++left;
            int top = 0;
            while (s.at(mx, top) == kPen) ++top;
            EXPECT_EQ(left, c.pen);
            EXPECT_EQ(top, c.pen);
        }
    }
}

TEST(Ellipse, CornersInEitherOrderAndRepeatedSizesGiveTheSameShape)
{
    const PenSpec pen{kPen, 2, false};
    const BrushSpec brush{kBrush, false};
    // The expected picture comes from a rasterizer that has drawn nothing else, so it can't share
    // a wrong shape with the one under test.
    Rasterizer fresh;
    Surface expected = filled(12, 12, kBack);
    fresh.ellipse(expected, kAll, {1, 2, 11, 11}, pen, brush);

    Rasterizer r;
    for (const Rect given : {Rect{11, 2, 1, 11}, Rect{1, 11, 11, 2}, Rect{11, 11, 1, 2}}) {
        Surface s = filled(12, 12, kBack);
        r.ellipse(s, kAll, given, pen, brush);
        EXPECT_TRUE(samePixels(s, expected));
    }
    // Push the shape out of the rasterizer's cache of sizes with many others, then draw it
    // again: still the same pixels.
    for (int w = 1; w <= 12; ++w)
        for (int h = 1; h <= 12; h += 3) {
            Surface scratch = filled(12, 12, kBack);
            // Twelve widths with heights 1, 4, 7 and 10 make 48 sizes, drawn with pens of 1 to 3.
            r.ellipse(scratch, kAll, {0, 0, w, h}, PenSpec{kPen, 1 + (w + h) % 3, false}, brush);
        }
    Surface again = filled(12, 12, kBack);
    r.ellipse(again, kAll, {1, 2, 11, 11}, pen, brush);
    EXPECT_TRUE(samePixels(again, expected));
}

TEST(Ellipse, OneShapeOnSurfacesOfDifferentWidthsTakesEachOnesRows)
{
    // A shape drawn wholly inside is drawn from what was worked out for the row length of the
    // surface it was last drawn on: alternating two lengths, each drawing equals the first.
    Rasterizer r;
    std::optional<Surface> first;
    for (const int width : {12, 40, 12, 40}) {
        Surface s = filled(width, 14, kBack);
        r.ellipse(s, kAll, {1, 1, 12, 12}, PenSpec{kPen, 3, false}, BrushSpec{kBrush, false});
        // The shape ends at column 11, so the first 12 columns hold all of it on both surfaces and
        // the crops are comparable. The first round only sets the reference, and the three after
        // it test the change of row length.
        const Surface seen = crop(s, {0, 0, 12, 14});
        if (!first) first = seen;
        EXPECT_TRUE(samePixels(seen, *first)) << "on a surface " << width << " wide";
    }
}

TEST(Ellipse, OneCutByTheClipOnOtherRowsLeavesTheNextWholeOneAsItWas)
{
    // The clipped one is drawn from what was worked out for its surface's rows too: the whole
    // one after it, on the first surface's rows again, must not use that.
    Rasterizer r;
    const PenSpec pen{kPen, 3, false};
    const BrushSpec brush{kBrush, false};
    Surface whole = filled(40, 14, kBack);
    r.ellipse(whole, kAll, {1, 1, 12, 12}, pen, brush);
    const Surface expected = crop(whole, {0, 0, 40, 14});
    Surface wider = filled(40, 14, kBack);
    r.ellipse(wider, kAll, {5, 1, 16, 12}, pen, brush);
    // The second round matters as well: its cut drawing comes straight after a whole one on the
    // longer rows, so the change is tried in both directions and repeatedly.
    for (int round = 0; round < 2; ++round) {
        Surface cut = filled(12, 14, kBack);
        // Columns 5 to 11 are visible and 12 to 15 fall off the 12-wide surface. The expected part
        // is taken from the same ellipse drawn whole on the 40-wide one.
        r.ellipse(cut, kAll, {5, 1, 16, 12}, pen, brush);  // its right part off the surface
        EXPECT_TRUE(samePixels(cut, crop(wider, {0, 0, 12, 14}))) << "round " << round;
        Surface again = filled(40, 14, kBack);
        r.ellipse(again, kAll, {1, 1, 12, 12}, pen, brush);
        EXPECT_TRUE(samePixels(again, expected)) << "round " << round;
    }
}

// Shapes of every size up to the larger ones (the balls are 100 across), wholly inside and cut
// by the surface's edge, at every start within 32 bytes: the wide stores of the ones inside give
// the pixels of the ones drawn run by run.
TEST(Ellipse, WholeOnesOfEverySizeEqualTheCutOnesWhereBothShow)
{
    Rasterizer r;
    const BrushSpec brush{kBrush, false};
    for (const int pen : {1, 3}) {
        for (int size = 13; size <= 110; size += 7) {
            for (int x = 0; x < 8; ++x) {
                SCOPED_TRACE("size " + std::to_string(size) + " pen " + std::to_string(pen) +
                             " at " + std::to_string(x));
                Surface whole = filled(128, size + 2, kBack);
                r.ellipse(whole, kAll, {x, 1, x + size, 1 + size}, PenSpec{kPen, pen, false},
                          brush);
                // The same shape half off the left edge of a surface that starts at its middle.
                const int half = size / 2;
                // Column 0 of this surface stands for column x + half of the whole one, so the box
                // moves from x to -half. With size 20 and x 3, half is 10, the surface is 115 wide
                // and its column 0 matches column 13.
                Surface cut = filled(128 - x - half, size + 2, kBack);
                r.ellipse(cut, kAll, {-half, 1, size - half, 1 + size}, PenSpec{kPen, pen, false},
                          brush);
                EXPECT_TRUE(samePixels(cut, crop(whole, {x + half, 0, 128, size + 2})));
            }
        }
    }
}

TEST(Rectangle, OutlinedOnesOfEveryWidthFromEveryStartFillExactlyTheirRingAndInside)
{
    // Rows of tiles and boxes are filled in 32-byte stores, the ends overlapping: each width
    // and start within 32 bytes meets a different first, middle and last store.
    Rasterizer r;
    const BrushSpec brush{kBrush, false};
    for (const int pen : {1, 3}) {
        for (int x = 0; x < 8; ++x) {
            for (int w = 1; w <= 80; ++w) {
                // The height is 5 + 2 * pen, which leaves five rows with brush between the pen
                // rows at top and bottom. Boxes no wider than twice the pen have no brush at all.
                const Rect box{x, 1, x + w, 6 + 2 * pen};
                Surface s = filled(100, 8 + 2 * pen, kBack);
                r.rectangle(s, kAll, box, PenSpec{kPen, pen, false}, brush);
                Surface expected = filled(100, 8 + 2 * pen, kBack);
                for (int y = box.top; y < box.bottom; ++y)
                    for (int i = box.left; i < box.right; ++i) {
                        const int depth = std::min(
                            {i - box.left, box.right - 1 - i, y - box.top, box.bottom - 1 - y});
                        expected.set(i, y, depth < pen ? kPen : kBrush);
                    }
                ASSERT_TRUE(samePixels(s, expected))
                    << "pen " << pen << ", start " << x << ", width " << w;
            }
        }
    }
}

TEST(Ellipse, HugeBoxesDrawTheirVisiblePartWithoutOverflow)
{
    Rasterizer r;
    // The surface sits at the centre of a box of about 2^31 pixels each way: all brush.
    Surface centre = filled(12, 12, kBack);
    // Each side is 2^31 long, one more than a 32-bit int can hold, so the size and the squared
    // distances need wider arithmetic than the corners.
    r.ellipse(centre, kAll, {-1073741824, -1073741824, 1073741824, 1073741824},
              PenSpec{kPen, 3, false}, BrushSpec{kBrush, false});
    EXPECT_TRUE(samePixels(centre, filled(12, 12, kBrush)));

    // Top of a 10000 x 10000 circle centred on the surface (its rows are about 140 pixels
    // wide up there): the 3-pixel pen cap, the brush below it.
    Surface top = filled(12, 12, kBack);
    // At 5.5 columns from the middle, a circle of radius 5000 has dropped only about 5.5 * 5.5 /
    // 10000 = 0.003 pixels. That is far less than the half pixel to the first row of centres, so
    // within 12 columns the edges look straight: rows 0 to 2 are pen and the rest brush.
    r.ellipse(top, kAll, {6 - 5000, 0, 6 + 5000, 10000}, PenSpec{kPen, 3, false},
              BrushSpec{kBrush, false});
    Surface want = filled(12, 12, kBrush);
    r.fillRect(want, kAll, {0, 0, 12, 3}, kPen);
    EXPECT_TRUE(samePixels(top, want));
}

// ---------------------------------------------------------------------------------------------
// Blits.

Pixel applyOp(RasterOp op, Pixel d, Pixel s, Pixel ones)
{
    // Inverting sets the unused high bits as well, so the inverted results are masked with ones:
    // ~0x00AAAA00 becomes 0x005555FF, and a mono pixel stays 0 or 1.
    switch (op) {
    case RasterOp::Copy: return s;
    case RasterOp::Xor: return d ^ s;
    case RasterOp::And: return d & s;
    case RasterOp::Or: return d | s;
    case RasterOp::NotCopy: return ~s & ones;
    case RasterOp::DstInvert: return ~d & ones;
    case RasterOp::Blackness: return 0;
    case RasterOp::Whiteness: return ones;
    }
    return d;
}

// One pixel at a time: where the block lies inside clip, target and source.
void referenceBlit(Surface& dst, const Rect& clip, int x, int y, int w, int h, const Surface& src,
                   int sx, int sy, RasterOp op, const BlitColours& c)
{
    const Surface before = dst;
    // These three operations depend on the target alone. The source's bounds then don't limit the
    // block, and the source is not read, so it may even be empty.
    const bool usesSrc =
        op != RasterOp::DstInvert && op != RasterOp::Blackness && op != RasterOp::Whiteness;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const int dx = x + i, dy = y + j, px = sx + i, py = sy + j;
            if (dx < clip.left || dx >= clip.right || dy < clip.top || dy >= clip.bottom) continue;
            if (dx < 0 || dy < 0 || dx >= dst.width() || dy >= dst.height()) continue;
            if (usesSrc && (px < 0 || py < 0 || px >= src.width() || py >= src.height())) continue;
            Pixel s = usesSrc ? src.at(px, py) : 0;
            // Conversion between formats comes before the raster operation, so Xor and the others
            // combine values of the target's own format. Going to mono is an exact match with the
            // background colour, not the nearest-colour rule that setPixel follows.
            if (src.format() != dst.format()) {
                if (dst.format() == PixelFormat::Mono1)
                    s = s == c.srcBackground ? 1 : 0;
                else
                    s = s ? c.dstBackground : c.dstText;
            }
            const Pixel ones = dst.format() == PixelFormat::Mono1 ? 1 : kWhite;
            dst.set(dx, dy, applyOp(op, before.at(dx, dy), s, ones));
        }
}

constexpr RasterOp kOps[] = {RasterOp::Copy,      RasterOp::Xor,      RasterOp::And,
                             RasterOp::Or,        RasterOp::NotCopy,  RasterOp::DstInvert,
                             RasterOp::Blackness, RasterOp::Whiteness};

TEST(Blit, EachOperationOnColourPixels)
{
    // The leading hex digits C (1100) and A (1010) pair target and source bits in all four ways.
    // Xor gives 0110 = 6, And 1000 = 8, Or 1110 = E, NotCopy 0101 = 5 and DstInvert 0011 = 3,
    // which are the leading digits of the results below.
    struct Case {
        RasterOp op;
        Pixel result;
    };
    // Target 0x00CC00AA, source 0x00AAAA00.
    const Case cases[] = {{RasterOp::Copy, 0x00AAAA00},    {RasterOp::Xor, 0x0066AAAA},
                          {RasterOp::And, 0x00880000},     {RasterOp::Or, 0x00EEAAAA},
                          {RasterOp::NotCopy, 0x005555FF}, {RasterOp::DstInvert, 0x0033FF55},
                          {RasterOp::Blackness, 0},        {RasterOp::Whiteness, 0x00FFFFFF}};
    Rasterizer r;
    for (const Case c : cases) {
        Surface dst = filled(12, 12, 0x00CC00AA);
        const Surface src = filled(4, 4, 0x00AAAA00);
        EXPECT_TRUE(r.blit(dst, kAll, 3, 5, 4, 4, src, 0, 0, c.op, {}));
        Surface expected = filled(12, 12, 0x00CC00AA);
        for (int y = 5; y < 9; ++y)
            for (int x = 3; x < 7; ++x) expected.set(x, y, c.result);
        EXPECT_TRUE(samePixels(dst, expected)) << static_cast<int>(c.op);
    }
}

TEST(Blit, ClipsTheTargetAndTheSourceTogether)
{
    struct Case {
        int x, y, w, h, sx, sy;
        Rect clip;
    };
    // Cutting one side must move the other along. At x = -3 the first three source columns are
    // dropped, so target column 0 takes source column 3; with sx = -2 and x = 1 the first column
    // drawn is target column 3, from source column 0.
    const Case cases[] = {
        {2, 2, 9, 8, 0, 0, kAll},             // whole source inside
        {-3, 1, 9, 8, 0, 0, kAll},            // off the target's left
        {6, 7, 9, 8, 0, 0, kAll},             // off the right and bottom
        {1, -4, 9, 8, 0, 0, kAll},            // off the top
        {1, 1, 12, 12, -2, -3, kAll},         // source block starts before the source
        {0, 0, 12, 12, 4, 5, kAll},           // source block runs past the source
        {1, 1, 9, 8, 0, 0, {3, 2, 8, 7}},     // clip window
        {1, 1, 9, 8, 0, 0, {-5, 4, 40, 40}},  // clip with a top edge
        {1, 1, -9, 8, 0, 0, kAll},            // negative width: nothing
        {1, 1, 9, 0, 0, 0, kAll},             // empty
        {1, 1, 9, 8, 20, 0, kAll},            // source wholly outside
    };
    const Surface mono = noisy(11, 9, PixelFormat::Mono1, 3, 9);
    const Surface colour = picture();
    Rasterizer r;
    for (const Case& c : cases) {
        for (const RasterOp op : kOps) {
            for (const PixelFormat df : {PixelFormat::Xrgb32, PixelFormat::Mono1}) {
                for (const Surface* src : {&colour, &mono}) {
                    SCOPED_TRACE("x " + std::to_string(c.x) + " y " + std::to_string(c.y) + " op " +
                                 std::to_string(static_cast<int>(op)) + " dst mono " +
                                 std::to_string(df == PixelFormat::Mono1) + " src mono " +
                                 std::to_string(src == &mono));
                    // The key is read from the picture's white row, so colour-to-mono cases yield
                    // some ones. The other two colours differ from each other, which shows a swap
                    // of ones and zeros.
                    const BlitColours colours{colour.at(0, 3), 0x00123456, 0x00ABCDEF};
                    Surface got = noisy(12, 12, df);
                    Surface want = got;
                    // Success is expected even when nothing is drawn, as for the negative width,
                    // the zero height and the source wholly outside.
                    EXPECT_TRUE(
                        r.blit(got, c.clip, c.x, c.y, c.w, c.h, *src, c.sx, c.sy, op, colours));
                    referenceBlit(want, c.clip, c.x, c.y, c.w, c.h, *src, c.sx, c.sy, op, colours);
                    ASSERT_TRUE(samePixels(got, want));
                }
            }
        }
    }
}

TEST(Blit, ColourToMonoMarksExactlyTheBackgroundColour)
{
    Surface src(12, 1, PixelFormat::Xrgb32);
    // Near misses such as 0x00FFFFFE and 0x00FEFFFF differ from white by one in a single channel
    // and must still give 0. So must 0x00FFFF00, which the nearest-colour rule would turn white.
    const Pixel row[12] = {kWhite,     0x00FFFFFE, kBlack,     kWhite, 0x00FEFFFF, 0x00808080,
                           0x00FFFFFF, 0x00FFFF00, 0x00FFFFFF, kBlack, kWhite,     0x007FFFFF};
    for (int x = 0; x < 12; ++x) src.set(x, 0, row[x]);
    Rasterizer r;
    for (const Pixel key : {kWhite, kBlack}) {
        Surface mask(12, 1, PixelFormat::Mono1);
        mask.fill(1);  // Copy replaces what was there
        ASSERT_TRUE(
            r.blit(mask, kAll, 0, 0, 12, 1, src, 0, 0, RasterOp::Copy, BlitColours{key, 0, 0}));
        for (int x = 0; x < 12; ++x) EXPECT_EQ(mask.at(x, 0), row[x] == key ? 1u : 0u) << x;
    }
}

// The transparent draw's two kernels on rows of every width (a picture is up to 150 across):
// the mask made from a picture, a bit a pixel and eight bytes a store, has 1 exactly at the key,
// wherever in its byte the row starts; the copy through it takes exactly the other pixels.
TEST(Blit, AMaskOfEveryWidthMarksTheKeyAndTheCopyThroughItTakesTheRest)
{
    Rasterizer r;
    const Pixel key = kWhite;
    for (int w = 1; w <= 150; w += 7) {
        Surface pic = noisy(w, 2, PixelFormat::Xrgb32, w, 3);
        for (int x = 0; x < w; ++x)
            if ((noise(x, w) & 3u) == 0) pic.set(x, 1, key);  // some of the second row
        // Starting at 0 and at 3 puts the mask's first pixel on a byte boundary and inside a byte.
        for (const int dx : {0, 3}) {
            SCOPED_TRACE("width " + std::to_string(w) + " at " + std::to_string(dx));
            Surface mask(dx + w, 2, PixelFormat::Mono1);
            ASSERT_TRUE(
                r.blit(mask, kAll, dx, 0, w, 2, pic, 0, 0, RasterOp::Copy, BlitColours{key, 0, 0}));
            Surface target = noisy(w, 2, PixelFormat::Xrgb32, 7, 7);
            Surface want = target;
            // Pixels whose mask bit is 0, those not of the key colour, are copied; the rest of the
            // target stays. The mask is read from column dx, where the blit above placed it.
            ASSERT_TRUE(r.maskedCopy(target, kAll, 0, 0, w, 2, pic, 0, 0, mask, dx, 0, 0u));
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool isKey = pic.at(x, y) == key;
                    ASSERT_EQ(mask.at(dx + x, y), isKey ? 1u : 0u) << x << "," << y;
                    if (!isKey) want.set(x, y, pic.at(x, y));
                }
            EXPECT_TRUE(samePixels(target, want));
        }
    }
}

TEST(Blit, MonoToColourGivesBackgroundForOnesAndTextForZeros)
{
    Surface src(12, 2, PixelFormat::Mono1);
    // Ones sit at even columns in row 0 and odd columns in row 1, so a one is where x % 2 == y,
    // the test the loops below use.
    for (int x = 0; x < 12; ++x) src.set(x, x % 2, 1);
    Rasterizer r;
    Surface dst = filled(12, 2, kBack);
    // The text colour is the complement of kBack, 0x00BBAA99, so a zero that was not drawn can't
    // pass for one that was.
    const BlitColours c{0, 0x00112233, 0x00445566 ^ 0x00FFFFFF};
    ASSERT_TRUE(r.blit(dst, kAll, 0, 0, 12, 2, src, 0, 0, RasterOp::Copy, c));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(dst.at(x, y), x % 2 == y ? c.dstBackground : c.dstText) << x << "," << y;
    // AND with white for ones and black for zeros keeps or clears the target.
    Surface target = noisy(12, 2, PixelFormat::Xrgb32);
    const Surface before = target;
    ASSERT_TRUE(r.blit(target, kAll, 0, 0, 12, 2, src, 0, 0, RasterOp::And,
                       BlitColours{0, kWhite, kBlack}));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(target.at(x, y), x % 2 == y ? before.at(x, y) : kBlack) << x << "," << y;
}

// The mask, then XOR picture, AND mask, XOR picture: the key colour shows the target, every
// other pixel is the picture's.
void drawTransparent(Rasterizer& r, Surface& target, int x, int y, const Surface& pic, Pixel key)
{
    Surface mask(pic.width(), pic.height(), PixelFormat::Mono1);
    r.blit(mask, kAll, 0, 0, pic.width(), pic.height(), pic, 0, 0, RasterOp::Copy,
           BlitColours{key, 0, 0});
    const BlitColours toTarget{0, kWhite, kBlack};
    r.blit(target, kAll, x, y, pic.width(), pic.height(), pic, 0, 0, RasterOp::Xor, toTarget);
    // Ones widen to white and zeros to black. With d the target and p the picture, the pixel holds
    // d ^ p by now. Where the mask is 1 it survives, and the last Xor gives d ^ p ^ p = d; where
    // it is 0 it is cleared, and the last Xor gives p. The three steps depend on this order and on
    // the same position.
    r.blit(target, kAll, x, y, pic.width(), pic.height(), mask, 0, 0, RasterOp::And, toTarget);
    r.blit(target, kAll, x, y, pic.width(), pic.height(), pic, 0, 0, RasterOp::Xor, toTarget);
}

TEST(Blit, TransparentDrawLeavesTheKeyColourAndCopiesTheRest)
{
    // Key white, with near-white, black and white-enclosed pixels in the picture.
    Surface pic = noisy(10, 9, PixelFormat::Xrgb32, 30, 40);
    for (int y = 0; y < 9; ++y) {
        pic.set(0, y, kWhite);
        pic.set(9, y, kWhite);
    }
    for (int x = 0; x < 10; ++x) pic.set(x, 0, kWhite);
    pic.set(4, 4, kWhite);  // enclosed
    pic.set(5, 4, 0x00FFFFFE);
    pic.set(3, 4, kBlack);
    pic.set(6, 6, kWhite);

    const Surface targets[] = {filled(12, 12, kWhite), filled(12, 12, kBlack),
                               noisy(12, 12, PixelFormat::Xrgb32, 5, 5), [&] {
                                   // The last target is the picture itself, repeated. Where both
                                   // line up, the first Xor leaves 0, and the right colours must
                                   // still come back.
                                   Surface t(12, 12, PixelFormat::Xrgb32);
                                   for (int y = 0; y < 12; ++y)
                                       for (int x = 0; x < 12; ++x)
                                           t.set(x, y, pic.at(x % 10, y % 9));
                                   return t;
                               }()};
    // The first place is wholly inside; the others cut the 10x9 picture at the left and top, at
    // the right and bottom, and down to its last column.
    const POINT places[] = {{1, 2}, {-3, -4}, {5, 6}, {-9, 0}};
    Rasterizer r;
    for (const Surface& target : targets) {
        for (const POINT at : places) {
            SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
            Surface got = target;
            drawTransparent(r, got, at.x, at.y, pic, kWhite);
            Surface want = target;
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 10; ++x)
                    if (pic.at(x, y) != kWhite) want.set(at.x + x, at.y + y, pic.at(x, y));
            EXPECT_TRUE(samePixels(got, want));
        }
    }
}

TEST(Blit, OverlappingBlitWithinOneSurfaceReadsTheSourceAsItWas)
{
    const POINT moves[] = {{0, 3}, {0, -3}, {4, 0}, {-4, 0}, {3, 2}, {-2, -3}, {5, -1}, {0, 0}};
    Rasterizer r;
    for (const PixelFormat f : {PixelFormat::Xrgb32, PixelFormat::Mono1}) {
        for (const RasterOp op : {RasterOp::Copy, RasterOp::Xor, RasterOp::NotCopy}) {
            for (const POINT m : moves) {
                SCOPED_TRACE("op " + std::to_string(static_cast<int>(op)) + " move " +
                             std::to_string(m.x) + "," + std::to_string(m.y) + " mono " +
                             std::to_string(f == PixelFormat::Mono1));
                Surface got = noisy(12, 12, f);
                const Surface copy = got;
                Surface want = got;
                // Source and target are the same surface. For the move (0, 3), source rows 2 to 8
                // go to rows 5 to 11, so rows 5 to 8 are both read and written; copying from the
                // top down would read rows already changed.
                ASSERT_TRUE(r.blit(got, kAll, 2 + m.x, 2 + m.y, 8, 7, got, 2, 2, op, {}));
                // The reference reads from an untouched copy, which defines the right answer
                // whatever the direction of the move.
                referenceBlit(want, kAll, 2 + m.x, 2 + m.y, 8, 7, copy, 2, 2, op, {});
                EXPECT_TRUE(samePixels(got, want));
            }
        }
    }
    // The whole surface moved down by a row: the single-run path.
    Surface s = noisy(12, 12, PixelFormat::Xrgb32);
    const Surface copy = s;
    // Row 0 keeps its content, and source row 11 would land on row 12, off the surface, so eleven
    // rows are moved.
    ASSERT_TRUE(r.blit(s, kAll, 0, 1, 12, 12, s, 0, 0, RasterOp::Copy, {}));
    Surface want = copy;
    referenceBlit(want, kAll, 0, 1, 12, 12, copy, 0, 0, RasterOp::Copy, {});
    EXPECT_TRUE(samePixels(s, want));
}

TEST(Blit, EmptySurfacesFail)
{
    Rasterizer r;
    Surface empty;
    Surface s = filled(12, 12, kBack);
    EXPECT_FALSE(r.blit(empty, kAll, 0, 0, 4, 4, s, 0, 0, RasterOp::Copy, {}));
    EXPECT_FALSE(r.blit(s, kAll, 0, 0, 4, 4, empty, 0, 0, RasterOp::Copy, {}));
    // Operations that read no source need none.
    EXPECT_TRUE(r.blit(s, kAll, 0, 0, 4, 4, empty, 0, 0, RasterOp::Blackness, {}));
    // (3, 3) is the last pixel of the 4x4 block and (4, 3) the first one past it, so the empty
    // source neither shrank the block nor let it grow.
    EXPECT_EQ(s.at(3, 3), kBlack);
    EXPECT_EQ(s.at(4, 3), kBack);
}

}  // namespace
}  // namespace gfx
