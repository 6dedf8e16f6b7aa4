// A colour that is read as RGB and changed through hue, saturation and lightness. It keeps both
// forms and converts only the stale one, and only when it is needed.
#pragma once

#include "gfx/framework/framework.h"

class CHslColor {
public:
    explicit CHslColor(COLORREF crColor = 0);

    // Brings the RGB form up to date first.
    COLORREF GetColor();

    // Each brings the HSL form up to date first, so the two components it leaves alone describe
    // the current colour. Values are stored as given, neither clamped nor wrapped.
    void SetHue(float hue);
    void SetSaturation(float saturation);
    void SetLightness(float lightness);

    void UpdateHsl();
    void UpdateRgb();

    static BYTE HueToChannel(float m1, float m2, float hue);

    // Byte 3 keeps whatever the constructor was given.
    COLORREF m_rgb;
    float m_hue;         // degrees; 0 for greys, otherwise in (0, 360] as converted from RGB
    float m_saturation;  // 0 to 1
    float m_lightness;   // 0 to 1
    bool m_bRgbValid;
    bool m_bHslValid;
};
