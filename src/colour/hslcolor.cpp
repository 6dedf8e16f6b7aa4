#include "colour/hslcolor.h"

#include <cstdint>
#include <limits>

// Narrowing a double beyond the float range gives an infinity, as IEEE arithmetic defines it.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

namespace {

// Applied by multiplication: the products, not the quotients, decide the truncated channels.
constexpr float K510 = 1.0f / 510.0f;
constexpr float K60 = 1.0f / 60.0f;

// The low 8 bits of v truncated toward zero, without converting a value that does not fit.
// Every double of magnitude 2^63 or more is a multiple of 256, so 0 is its exact low byte; NaN
// and infinities have none and give 0 too.
BYTE LowByteOfTruncated(double v)
{
    constexpr double kTwo63 = 9223372036854775808.0;
    if (!(v > -kTwo63 && v < kTwo63)) return 0;
    return static_cast<BYTE>(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)) & 0xFFu);
}

}  // namespace

CHslColor::CHslColor(COLORREF crColor)
    // The HSL members mean nothing until UpdateHsl; zero only keeps copies well defined.
    : m_rgb(crColor),
      m_hue(0),
      m_saturation(0),
      m_lightness(0),
      m_bRgbValid(true),
      m_bHslValid(false)
{
}

COLORREF CHslColor::GetColor()
{
    UpdateRgb();
    return m_rgb;
}

void CHslColor::SetHue(float hue)
{
    UpdateHsl();
    m_bRgbValid = false;
    m_hue = hue;
}

void CHslColor::SetSaturation(float saturation)
{
    UpdateHsl();
    m_bRgbValid = false;
    m_saturation = saturation;
}

void CHslColor::SetLightness(float lightness)
{
    UpdateHsl();
    m_bRgbValid = false;
    m_lightness = lightness;
}

void CHslColor::UpdateHsl()
{
    if (m_bHslValid) return;

    const unsigned r = GetRValue(m_rgb);
    const unsigned g = GetGValue(m_rgb);
    const unsigned b = GetBValue(m_rgb);
    unsigned max = r > g ? r : g;
    if (b > max) max = b;
    unsigned min = r < g ? r : g;
    if (b < min) min = b;

    const float delta = static_cast<float>(max - min);
    const unsigned sum = max + min;
    const double l = static_cast<double>(sum) * K510;
    m_lightness = static_cast<float>(l);

    if (max == min) {
        m_saturation = 0;
        m_hue = 0;
    } else {
        const double d = delta;
        const float rr = static_cast<float>((max - r) / d);
        const float gg = static_cast<float>((max - g) / d);
        const float bb = static_cast<float>((max - b) / d);

        if (l > 0.5) {
            m_saturation = static_cast<float>(d / static_cast<double>(510 - sum));
        } else {
            m_saturation = static_cast<float>(d / static_cast<double>(sum));
        }

        // Later matches win; red on top gives 300 to 420, brought under 360 by one turn.
        if (r == max) m_hue = static_cast<float>((static_cast<double>(bb) + 6 - gg) * 60);
        if (g == max) m_hue = static_cast<float>((static_cast<double>(rr) + 2 - bb) * 60);
        if (b == max) m_hue = static_cast<float>((static_cast<double>(gg) + 4 - rr) * 60);
        if (m_hue > 360) m_hue = static_cast<float>(static_cast<double>(m_hue) - 360);
    }

    m_bHslValid = true;
}

void CHslColor::UpdateRgb()
{
    if (m_bRgbValid) return;

    BYTE red;
    BYTE green;
    BYTE blue;
    if (m_saturation == 0) {
        red = green = blue = LowByteOfTruncated(static_cast<double>(m_lightness) * 255.0);
    } else {
        const double l = m_lightness;
        const double s = m_saturation;
        const double m2 = l > 0.5 ? (l + s) - l * s : (s + 1) * l;
        const float m1f = static_cast<float>(2 * l - m2);
        const float m2f = static_cast<float>(m2);
        const double hue = m_hue;
        red = HueToChannel(m1f, m2f, static_cast<float>(hue + 120));
        green = HueToChannel(m1f, m2f, m_hue);
        blue = HueToChannel(m1f, m2f, static_cast<float>(hue - 120));
    }

    m_rgb = (m_rgb & 0xFF000000u) | RGB(red, green, blue);
    m_bRgbValid = true;
}

BYTE CHslColor::HueToChannel(float m1, float m2, float hue)
{
    if (hue > 360) {
        hue = static_cast<float>(static_cast<double>(hue) - 360);
    } else if (hue < 0) {
        hue = static_cast<float>(static_cast<double>(hue) + 360);
    }
    const double h = hue;

    const double lo = m1;
    const double hi = m2;
    double v;
    if (h < 60) {
        v = lo + (hi - lo) * h * K60;
    } else if (h < 180) {
        v = hi;
    } else if (h < 240) {
        v = lo + (hi - lo) * (240 - h) * K60;
    } else {
        v = lo;
    }
    return LowByteOfTruncated(v * 255);
}
