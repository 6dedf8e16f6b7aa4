// CHslColor: the conversions both ways with their single-precision rounding, the flags that keep
// a stale form from being read, and channels that leave the byte range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "colour/hslcolor.h"

namespace {

// Checks how a colour held in two forms, RGB and HSL, is converted between them, and when. A flag
// per form says whether it may be read: the setters fill the HSL form if needed and leave the RGB
// form stale, and GetColor rebuilds a stale RGB form. The tests read these flags and the float
// fields directly, since final colours alone would not show a needless conversion or a lost last
// bit. The last test calls the channel calculation by itself, with hues and levels out of range.
struct Rgb {
    int r, g, b;
};

::testing::AssertionResult SameRgb(COLORREF got, Rgb want)
{
    // RGB() leaves byte 3 at zero, so this equality also requires a zero top byte in the colour it
    // is given. A caller whose colour carries something there has to mask it off first.
    if (got == RGB(want.r, want.g, want.b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got RGB(" << int(GetRValue(got)) << ", " << int(GetGValue(got)) << ", "
           << int(GetBValue(got)) << "), want RGB(" << want.r << ", " << want.g << ", " << want.b
           << ")";
}

TEST(HslColor, LightnessSaturationHueFromBlackGiveTheseChannels)
{
    struct Case {
        float hue;
        Rgb rgb;
    };
    // With lightness 0.5 and full saturation the channels span 0 to 255, and fractions are cut,
    // not rounded: hue 30 gives green 30 / 60 * 255 = 127.5, so 127, and hue 1.1 gives 4.675, so
    // 4.
    const std::vector<Case> cases = {
        {0.0f, {255, 0, 0}},     {30.0f, {255, 127, 0}},  {60.0f, {255, 255, 0}},
        {120.0f, {0, 255, 0}},   {180.0f, {0, 255, 255}}, {240.0f, {0, 0, 255}},
        {300.0f, {255, 0, 255}}, {360.0f, {255, 0, 0}},   {360.1f, {255, 0, 0}},
        {1.1f, {255, 4, 0}},     {59.9f, {255, 254, 0}},
    };
    for (const Case& c : cases) {
        CHslColor colour;
        colour.SetLightness(0.5f);
        colour.SetSaturation(1.0f);
        colour.SetHue(c.hue);
        EXPECT_TRUE(colour.m_bHslValid);
        EXPECT_FALSE(colour.m_bRgbValid);
        EXPECT_TRUE(SameRgb(colour.GetColor(), c.rgb)) << "hue " << c.hue;
        EXPECT_TRUE(colour.m_bRgbValid && colour.m_bHslValid);
    }
}

TEST(HslColor, RgbConvertsToTheseExactComponents)
{
    struct Case {
        Rgb rgb;
        float hue, saturation;
        // Left empty, the lightness check is skipped for that row.
        std::optional<float> lightness;
    };
    // A red maximum with green equal to blue gives hue 360, not 0, while greys get hue 0. For
    // (200, 100, 50), lightness is (200 + 50) / 510, saturation 150 / 250 = 0.6 and hue 60 * (100
    // - 50) / 150 = 20.
    const std::vector<Case> cases = {
        {{255, 0, 0}, 360.0f, 1.0f, 0.5f},
        {{0, 255, 0}, 120.0f, 1.0f, 0.5f},
        {{0, 0, 255}, 240.0f, 1.0f, 0.5f},
        {{255, 255, 0}, 60.0f, 1.0f, 0.5f},
        {{0, 255, 255}, 180.0f, 1.0f, 0.5f},
        {{255, 0, 255}, 300.0f, 1.0f, 0.5f},
        {{0, 0, 0}, 0.0f, 0.0f, 0.0f},
        {{255, 255, 255}, 0.0f, 0.0f, 1.0f},
        {{128, 128, 128}, 0.0f, 0.0f, 0.50196081f},
        {{200, 100, 50}, 20.0f, 0.6f, 0.4901961f},
        {{200, 50, 50}, 360.0f, 0.6f, 0.4901961f},
        {{10, 20, 30}, 210.0f, 0.5f, std::nullopt},
        {{255, 128, 0}, 30.117645f, 1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        const COLORREF rgb = RGB(c.rgb.r, c.rgb.g, c.rgb.b);
        CHslColor colour(rgb);
        colour.UpdateHsl();
        // The floats are compared exactly, so reordering the arithmetic in the conversion can fail
        // here even when the channels still come out the same.
        EXPECT_EQ(colour.m_hue, c.hue) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
        EXPECT_EQ(colour.m_saturation, c.saturation) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
        if (c.lightness) {
            EXPECT_EQ(colour.m_lightness, *c.lightness)
                << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
        }
        // Converting the HSL form leaves the RGB form as it was.
        EXPECT_TRUE(colour.m_bHslValid && colour.m_bRgbValid);
        EXPECT_EQ(colour.m_rgb, rgb);
    }
}

TEST(HslColor, RoundTripsThroughHslComeBackOrLoseOneUnit)
{
    struct Case {
        Rgb in, out;
    };
    // Orange loses its unit because its hue is stored as 30.117645, a little under 60 * 128 / 255;
    // going back, green comes to just below 128 and is truncated to 127.
    const std::vector<Case> cases = {
        {{128, 128, 128}, {128, 128, 128}}, {{200, 100, 50}, {200, 100, 50}},
        {{255, 0, 0}, {255, 0, 0}},         {{0, 255, 255}, {0, 255, 255}},
        {{255, 128, 0}, {255, 127, 0}},     {{0, 0, 0}, {0, 0, 0}},
        {{255, 255, 255}, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        CHslColor colour(RGB(c.in.r, c.in.g, c.in.b) | 0xAB000000u);
        // Must come before the next line, which reads m_hue as an argument before SetHue could do
        // any conversion itself.
        colour.UpdateHsl();
        colour.SetHue(colour.m_hue);  // makes the RGB form stale without changing the colour
        ASSERT_FALSE(colour.m_bRgbValid);
        const COLORREF back = colour.GetColor();
        EXPECT_TRUE(SameRgb(back & 0x00FFFFFFu, c.out))
            << "from " << c.in.r << "," << c.in.g << "," << c.in.b;
        EXPECT_EQ(back >> 24, 0xABu) << "byte 3 is kept";
    }
}

TEST(HslColor, ConstructedAndReadIsAllThirtyTwoBitsWithoutConversion)
{
    // The nonzero top bytes would show a read that rebuilt or masked the value instead of
    // returning it as stored.
    for (COLORREF c : {COLORREF{0}, COLORREF{0xFF123456u}, COLORREF{0x80FFFFFFu}}) {
        CHslColor colour(c);
        EXPECT_TRUE(colour.m_bRgbValid);
        EXPECT_FALSE(colour.m_bHslValid);
        EXPECT_EQ(colour.GetColor(), c);
        EXPECT_FALSE(colour.m_bHslValid);
    }
    CHslColor copy;
    copy = CHslColor(0x01020304u);
    EXPECT_EQ(copy.GetColor(), 0x01020304u);
}

TEST(HslColor, SettersConvertFromRgbOnlyAtTheFirst)
{
    CHslColor colour(RGB(10, 20, 30));
    // The first setter has to convert all three components before it replaces its own; hue 210 and
    // saturation 0.5 below come from (10, 20, 30).
    colour.SetLightness(0.25f);
    EXPECT_EQ(colour.m_hue, 210.0f);
    EXPECT_EQ(colour.m_saturation, 0.5f);
    EXPECT_EQ(colour.m_lightness, 0.25f);
    // The RGB form is stale now: a second setter must not read it back.
    colour.m_rgb = RGB(255, 255, 255);
    // White would convert to saturation 0 and lightness 1, so a setter that read the planted RGB
    // value would spoil the 0.25 lightness checked below.
    colour.SetSaturation(1.0f);
    colour.SetHue(400.0f);  // stored as given
    EXPECT_EQ(colour.m_hue, 400.0f);
    EXPECT_EQ(colour.m_saturation, 1.0f);
    EXPECT_EQ(colour.m_lightness, 0.25f);
}

TEST(HslColor, NoSaturationGivesGreyOfTheLightnessTruncatedToItsLowByte)
{
    struct Case {
        Rgb from;
        std::optional<float> lightness;
        int channel;
    };
    // The channel is lightness * 255, truncated and then cut to its low byte: 1.5 gives 382.5,
    // then 382, then 126. Nothing is clamped, so too bright a grey wraps to a darker one.
    const std::vector<Case> cases = {
        {{200, 100, 50}, std::nullopt, 125},  // lightness 0.4901961 kept
        {{255, 0, 0}, std::nullopt, 127},
        {{0, 0, 0}, 0.8f, 204},
        {{0, 0, 0}, 1.0f, 255},
        {{0, 0, 0}, 1.5f, 382 - 256},
        {{0, 0, 0}, -0.01f, 256 - 2},  // -2.55 truncates to -2
        {{0, 0, 0}, 1e30f, 0},         // a multiple of 256
        {{0, 0, 0}, std::numeric_limits<float>::quiet_NaN(), 0},
        {{0, 0, 0}, std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case& c : cases) {
        CHslColor colour(RGB(c.from.r, c.from.g, c.from.b));
        // Goes first so that the lightness converted from the RGB colour stays in place for rows
        // that set none of their own.
        colour.SetSaturation(0);
        if (c.lightness) colour.SetLightness(*c.lightness);
        EXPECT_TRUE(SameRgb(colour.GetColor(), {c.channel, c.channel, c.channel}))
            << "lightness " << colour.m_lightness;
    }
}

TEST(HslColor, HueToChannelWrapsOnceAndHasFourRanges)
{
    struct Case {
        // m1 is the level a channel rests at and m2 the one it peaks at; the hue decides where
        // between them it lies.
        float m1, m2, hue;
        int channel;
    };
    // The channel rises below 60, stays at m2 up to 180, falls until 240 and is m1 from there. One
    // wrap can leave a hue outside the circle: -400 becomes -40, which the rising formula extends
    // to -40 / 60 * 255 = -170, or 86 as a byte.
    const std::vector<Case> cases = {
        {0.0f, 1.0f, 0.0f, 0},     // 0 is not wrapped
        {0.0f, 1.0f, 30.0f, 127},  // rising
        {0.0f, 1.0f, 60.0f, 255},  // flat at m2 from 60
        {0.0f, 1.0f, 179.9f, 255},
        {0.0f, 1.0f, 180.0f, 255},  // falling from 180: 60 * K60 is a hair over 1
        {0.0f, 1.0f, 210.0f, 127},
        {0.0f, 1.0f, 240.0f, 0},           // m1 from 240
        {0.2f, 1.0f, 360.0f, 51},          // 360 is not wrapped: m1
        {0.0f, 1.0f, 390.0f, 127},         // once down by 360
        {0.0f, 1.0f, 800.0f, 0},           // only once: 440 stays in the m1 range
        {0.0f, 1.0f, -330.0f, 127},        // once up by 360
        {0.0f, 1.0f, -400.0f, 256 - 170},  // -40 after one wrap: -170 truncated
        {0.0f, 2.0f, 120.0f, 510 - 256},
        {0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), 0},
        {0.0f, std::numeric_limits<float>::infinity(), 100.0f, 0},
    };
    for (const Case& c : cases) {
        // The result is compared as a plain int, so expected values over 255 have to be written
        // already reduced, as in 510 - 256.
        EXPECT_EQ(int(CHslColor::HueToChannel(c.m1, c.m2, c.hue)), c.channel)
            << "m1 " << c.m1 << " m2 " << c.m2 << " hue " << c.hue;
    }
}

}  // namespace
