/*
 * Paints a whole message box from a finished layout, back to front: the face and frame first, then
 * the title bar, caption, icon, text lines and button, each over what is already there. Nothing is
 * kept between calls, so a change of the button's state repaints the full layer.
 */
#include "gfx/box/paint.h"

#include "gfx/box/icons.h"
#include "gfx/pixels/channels.h"
#include "gfx/pixels/raster.h"

namespace gfx {
namespace {

constexpr Pixel kFace = 0xD4D0C8;
constexpr Pixel kLight = 0xFFFFFF;
constexpr Pixel kShadow = 0x808080;
constexpr Pixel kDark = 0x404040;
constexpr Pixel kInk = 0x000000;
constexpr Pixel kTitleLeft = 0x0A246A;
constexpr Pixel kTitleRight = 0xA6CAF0;
constexpr Pixel kCaptionInk = 0xFFFFFF;

void fill(Surface& s, const Rect& r, Pixel p) { Rasterizer::fillRect(s, s.bounds(), r, p); }

// A one-pixel frame: `topLeft` along the top and left edges, `bottomRight` along the others.
void bevel(Surface& s, const Rect& r, Pixel topLeft, Pixel bottomRight)
{
    // The strips below are one pixel thick whatever the size, so an empty rectangle would still
    // leave marks. The bottom and right strips come last and therefore own the top right and
    // bottom left corners.
    if (r.empty()) return;
    fill(s, {r.left, r.top, r.right, r.top + 1}, topLeft);
    fill(s, {r.left, r.top, r.left + 1, r.bottom}, topLeft);
    fill(s, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    fill(s, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

Rect shrink(const Rect& r, int by)
{
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

void titleBar(Surface& s, const Rect& bar)
{
    const Rect area = bar.intersect(s.bounds());
    // One less than the width, so that the last column gets kTitleRight exactly; at least 1 to
    // keep the division below valid.
    const int span = bar.width() > 1 ? bar.width() - 1 : 1;
    for (int x = area.left; x < area.right; ++x) {
        // Counted from the bar's own left edge, not the clipped one, so clipping does not shift
        // the gradient. With span 100 and t 50, a channel going from 10 to 166 becomes 10 + 156 *
        // 50 / 100 = 88.
        const int t = x - bar.left;
        const Pixel p = eachChannel(kTitleLeft, kTitleRight,
                                    [t, span](int a, int b) { return a + (b - a) * t / span; });
        fill(s, {x, area.top, x + 1, area.bottom}, p);
    }
}

void button(Surface& s, const Rect& r, const Font& font, int baseline, bool pressed)
{
    // The default button: a black frame around the raised (or, held, the flat sunken) face.
    fill(s, r, kFace);
    bevel(s, r, kInk, kInk);
    const Rect face = shrink(r, 1);
    if (pressed) {
        bevel(s, face, kShadow, kShadow);
    } else {
        bevel(s, face, kLight, kDark);
        bevel(s, shrink(face, 1), kFace, kShadow);
    }
    // The label moves a pixel right and down with the held face.
    const int shift = pressed ? 1 : 0;
    const char* label = "OK";
    const int x = r.left + (r.width() - font.width(label)) / 2 + shift;
    font.draw(s, shrink(face, 2), x, baseline + shift, label, kInk);
}

}  // namespace

void paintBox(Surface& layer, const BoxLayout& b, const Font& font, std::string_view caption,
              BoxIcon icon, bool pressed)
{
    const Rect all = layer.bounds();
    fill(layer, all, kFace);
    // Two one-pixel bevels, and the face colour left inside them, make up the three-pixel edge
    // that the layout reserves.
    bevel(layer, all, kFace, kDark);
    bevel(layer, shrink(all, 1), kLight, kShadow);

    titleBar(layer, b.titleBar);
    font.draw(layer, b.titleBar, b.captionX, b.captionBaseline, caption, kCaptionInk);

    paintBoxIcon(layer, b.icon, icon);
    int baseline = b.firstBaseline;
    for (const std::string& line : b.lines) {
        font.draw(layer, b.text, b.text.left, baseline, line, kInk);
        baseline += b.lineHeight;
    }
    button(layer, b.button, font, b.buttonBaseline, pressed);
}

}  // namespace gfx
