// How large an ordinary window opens and where: the desktop's scale as a whole factor, never
// larger than the work area; and the scale read from GDK_SCALE and Xft.dpi.
#include <gtest/gtest.h>

#include "gfx/display/window_place.h"
#include "gfx/sdl/desktop_scale.h"
#include "gfx/sdl/x_probe.h"

namespace {

using gfx::Rect;
using gfx::Size;

// A Rect is left, top, right, bottom. At scale 3 on 3840x2160 the window is 2400x1800, leaving
// 1440 and 360, so it starts at 720, 180. A work area that starts elsewhere shifts the result:
// 1920 + 560 = 2480 on the second head. A size that fills the area's height exactly is refused,
// since the frame needs room; if even factor 1 fails, the window shrinks in its own shape, 800x600
// to 768x576.
TEST(WindowPlace, TheScreenTimesTheLargestWholeFactorThatFitsCentredOnTheWorkArea)
{
    const Size screen{800, 600};
    const struct {
        const char* what;
        Rect area;
        int scale;
        Rect want;
    } cases[] = {
        {"1920x1080, scale 1", {0, 0, 1920, 1080}, 1, {560, 240, 1360, 840}},
        {"4K, scale 2", {0, 0, 3840, 2160}, 2, {1120, 480, 2720, 1680}},
        {"4K, scale 3: 2400x1800 fits", {0, 0, 3840, 2160}, 3, {720, 180, 3120, 1980}},
        {"4K, scale 4: 3200x2400 does not, 3 does", {0, 0, 3840, 2160}, 4, {720, 180, 3120, 1980}},
        {"1920x1200, scale 2: 1600x1200 leaves no room for the frame",
         {0, 0, 1920, 1200},
         2,
         {560, 300, 1360, 900}},
        {"a work area beside a panel", {0, 27, 1920, 1080}, 1, {560, 253, 1360, 853}},
        {"a second head", {1920, 0, 3840, 1080}, 1, {2480, 240, 3280, 840}},
        {"800x600: the largest of its shape with room for the frame",
         {0, 0, 800, 600},
         1,
         {32, 24, 768, 576}},
        {"800x600, scale 2 as well", {0, 0, 800, 600}, 2, {32, 24, 768, 576}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gfx::windowPlace(c.area, screen, c.scale), c.want) << c.what;
}

// GDK_SCALE wins when it is a usable number, even a 1 against 192 dpi. With "0" or "two" the dpi
// decides, and 192 / 96 gives 2. Rounding down keeps 191 at 1, and an unknown dpi of 0 still gives
// 1, never 0.
TEST(WindowPlace, TheDesktopScaleIsGdkScaleElseXftDpiOver96RoundedDown)
{
    const struct {
        const char* gdkScale;
        int xftDpi;
        int want;
    } cases[] = {
        {nullptr, 0, 1},   {nullptr, 96, 1},  {nullptr, 144, 1}, {nullptr, 191, 1},
        {nullptr, 192, 2}, {nullptr, 288, 3}, {"2", 0, 2},       {"2", 96, 2},
        {"1", 192, 1},     {"", 192, 2},      {"0", 192, 2},     {"1.5", 96, 1},
        {"-2", 0, 1},      {"two", 192, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gfx::sdl::desktopScale(c.gdkScale, c.xftDpi), c.want)
            << (c.gdkScale ? c.gdkScale : "(unset)") << ", " << c.xftDpi;
}

// A result of 0 means no usable dpi, the same 0 that desktopScale takes as unknown. A missing
// entry, a word and a negative number all give it; a fraction is cut off, 96.5 to 96.
TEST(WindowPlace, XftDpiIsReadFromTheResourceDatabase)
{
    EXPECT_EQ(gfx::sdl::xftDpiIn("Xft.dpi:\t192\n"), 192);
    EXPECT_EQ(gfx::sdl::xftDpiIn(
                  "Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n"),
              144);
    EXPECT_EQ(gfx::sdl::xftDpiIn("Xft.dpi: 96.5"), 96);
    EXPECT_EQ(gfx::sdl::xftDpiIn(""), 0);
    EXPECT_EQ(gfx::sdl::xftDpiIn("Xft.antialias:\t1\n"), 0);
    EXPECT_EQ(gfx::sdl::xftDpiIn("Xft.dpi:\tlarge\n"), 0);
    EXPECT_EQ(gfx::sdl::xftDpiIn("Xft.dpi:\t-96\n"), 0);
    // The name must match from its beginning, not as the tail of a longer one.
    EXPECT_EQ(gfx::sdl::xftDpiIn("MyXft.dpi:\t192\n"), 0);
}

}  // namespace
