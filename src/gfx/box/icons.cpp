/*
 * Draws the message box icons from signed distances: a shape function tells how far a point lies
 * from the shape's edge, negative inside. paintShape evaluates it at pixel centres, turns it into
 * coverage and blends the colour over what is already there. Later shapes therefore cover earlier
 * ones, and the order of the calls matters. One icon unit is one pixel; nothing is scaled.
 */
#include "gfx/box/icons.h"

#include <algorithm>
#include <cmath>

#include "gfx/pixels/channels.h"

namespace gfx {
namespace {

struct Point2 {
    float x;
    float y;
};

// Coverage of a pixel whose centre is `d` pixels outside a shape's edge (negative: inside).
float coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

float disc(Point2 p, Point2 c, float r) { return std::hypot(p.x - c.x, p.y - c.y) - r; }

// A stroke of half-width r from a to b with round ends.
float stroke(Point2 p, Point2 a, Point2 b, float r)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    // Position of the nearest point along a to b; clamping it to the ends makes them round, and
    // equal ends leave a disc instead of dividing by zero.
    const float t =
        len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) - r;
}

// The triangle a, b, c (clockwise on the screen) grown by `grow`.
float triangle(Point2 p, Point2 a, Point2 b, Point2 c, float grow)
{
    // Signed distance to the line through u and v, positive outside only for clockwise corners.
    // For u (16, 2), v (30.5, 29) and p (16, 16) it is -14 * 14.5 / 30.65, about -6.6: inside.
    // Coinciding corners would divide by zero.
    const auto edge = [&](Point2 u, Point2 v) {
        const float ex = v.x - u.x;
        const float ey = v.y - u.y;
        return ((p.x - u.x) * ey - (p.y - u.y) * ex) / std::hypot(ex, ey);
    };
    // The largest of the three decides, since a point is inside only when it is inside every edge;
    // growing moves the edges outward and keeps the corners sharp.
    return std::max({edge(a, b), edge(b, c), edge(c, a)}) - grow;
}

Pixel mix(Pixel under, Pixel ink, float a)
{
    // The difference needs signed ints, as the ink may be darker than what is under it. From 0 to
    // 255 at 0.5 gives 127.5, rounded to 128.
    return eachChannel(under, ink, [a](int d, int i) {
        return std::lround(static_cast<float>(d) + static_cast<float>(i - d) * a);
    });
}

// Paints one shape, given as the distance of a point (in the icon's 32x32 units) to its edge.
template <typename Shape>
void paintShape(Surface& s, const Rect& at, Pixel colour, Shape distance)
{
    // Only the loop is clipped; points are still measured from `at`, so an icon partly off the
    // surface is cut, not shifted.
    const Rect area = at.intersect(s.bounds());
    for (int y = area.top; y < area.bottom; ++y) {
        const auto row = s.row32(y);
        for (int x = area.left; x < area.right; ++x) {
            const Point2 p{static_cast<float>(x - at.left) + 0.5f,
                           static_cast<float>(y - at.top) + 0.5f};
            const float a = coverage(distance(p));
            Pixel& px = row[static_cast<std::size_t>(x)];
            if (a >= 1.0f)
                px = colour;
            else if (a > 0.0f)
                px = mix(px, colour, a);
        }
    }
}

constexpr Pixel kWhite = 0xFFFFFF;
constexpr Point2 kCentre{16, 16};

void roundel(Surface& s, const Rect& at, Pixel rim, Pixel face)
{
    // The smaller face over the rim leaves a ring 1.5 pixels wide.
    paintShape(s, at, rim, [](Point2 p) { return disc(p, kCentre, 15.0f); });
    paintShape(s, at, face, [](Point2 p) { return disc(p, kCentre, 13.5f); });
}

}  // namespace

void paintBoxIcon(Surface& s, const Rect& at, BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::None: return;
    case BoxIcon::Information:
        roundel(s, at, 0x1C4C9C, 0x3C7CDC);
        paintShape(s, at, kWhite, [](Point2 p) { return disc(p, {16, 9}, 2.3f); });
        paintShape(s, at, kWhite, [](Point2 p) {
            return stroke(p, {16, 14.5f}, {16, 23.5f}, 2.0f);
        });
        return;
    case BoxIcon::Error:
        roundel(s, at, 0x9C1414, 0xE03434);
        paintShape(s, at, kWhite, [](Point2 p) {
            return stroke(p, {10.5f, 10.5f}, {21.5f, 21.5f}, 2.0f);
        });
        paintShape(s, at, kWhite, [](Point2 p) {
            return stroke(p, {21.5f, 10.5f}, {10.5f, 21.5f}, 2.0f);
        });
        return;
    case BoxIcon::Warning: {
        constexpr Point2 a{16, 2};
        constexpr Point2 b{30.5f, 29};
        constexpr Point2 c{1.5f, 29};
        paintShape(s, at, 0x806010, [&](Point2 p) { return triangle(p, a, b, c, 0.5f); });
        paintShape(s, at, 0xF8D030, [&](Point2 p) { return triangle(p, a, b, c, -1.2f); });
        paintShape(s, at, 0x000000, [](Point2 p) { return stroke(p, {16, 11}, {16, 20}, 1.8f); });
        paintShape(s, at, 0x000000, [](Point2 p) { return disc(p, {16, 25}, 2.0f); });
        return;
    }
    case BoxIcon::Question:
        roundel(s, at, 0x1C4C9C, 0x3C7CDC);
        // The hook: an arc over the top, then the stem down to the middle; the dot below.
        paintShape(s, at, kWhite, [](Point2 p) {
            // A ring of radius 5 and half-width 2, so radii 3 to 7 are inside: at (16, 6) the
            // radius is 6 and the distance -1.
            const float arc = std::abs(std::hypot(p.x - 16, p.y - 12) - 5.0f) - 2.0f;
            // The lower left quarter of the ring is left out, and the stem is measured there
            // instead.
            const bool onArc = p.y < 12 || p.x > 16;
            const float hook = onArc ? arc : stroke(p, {16, 17}, {16, 20}, 2.0f);
            return std::min(hook, stroke(p, {19.5f, 15.5f}, {16, 17.5f}, 2.0f));
        });
        paintShape(s, at, kWhite, [](Point2 p) { return disc(p, {16, 24.5f}, 2.2f); });
        return;
    }
}

}  // namespace gfx
