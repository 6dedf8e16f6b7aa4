// What the two orbit screens share: where the points circle, the colours of the three phases,
// how a point on a circle is found and the order of the nine pixels. What sets them apart stays
// in their own files: the angle unit, the advance of orbits 2 and 4, and moon 3's colour in
// phase 2.
#pragma once

#include "gfx/framework/framework.h"

namespace orbits {

constexpr POINT kCentre = {400, 300};
constexpr int kPlanetRadius[4] = {100, 180, 260, 340};
constexpr int kPlanetMoonRadius = 38;
constexpr int kCentreSatelliteRadius = 30;
constexpr int kCentreSatelliteMoonRadius = 28;
// Top left, top right, bottom left, bottom right.
constexpr POINT kCorner[4] = {{40, 40}, {760, 40}, {40, 560}, {760, 560}};
constexpr int kCornerSatelliteRadius = 28;
constexpr int kCornerSatelliteMoonRadius = 25;
// Where the satellites wait on the calls they are not placed: their moons then fall off the
// screen and draw nothing.
constexpr POINT kParked = {-50, -50};

// Angle 0 points straight up and growing angles turn clockwise. The cast truncates toward zero,
// not down: -77.99 is -77.
inline POINT PointOnCircle(POINT ptCentre, int nRadius, double dSin, double dCos)
{
    return {static_cast<LONG>(ptCentre.x + nRadius * dSin),
            static_cast<LONG>(ptCentre.y - nRadius * dCos)};
}

// The nine moons in drawing order: those of planets 1 to 4, then those of the centre, top-left,
// top-right, bottom-left and bottom-right satellites.
struct MoonPositions {
    POINT pt[9];
};

// One call's moons. The planets circle at their own orbit's angle, the satellites (placed or
// parked) at orbit 1's, every moon at the frame's. `Sin` and `Cos` take a counter value in the
// screen's own angle unit. Each moon circles the already truncated point, so its coordinates are
// truncated twice.
template <class Sin, class Cos>
MoonPositions PlaceMoons(const int (&nOrbit)[4], int nFrame, bool bSatellitesPlaced, Sin s, Cos c)
{
    MoonPositions moons;
    for (int k = 0; k < 4; ++k) {
        const POINT ptPlanet = PointOnCircle(kCentre, kPlanetRadius[k], s(nOrbit[k]), c(nOrbit[k]));
        moons.pt[k] = PointOnCircle(ptPlanet, kPlanetMoonRadius, s(nFrame), c(nFrame));
    }

    POINT ptSatellite[5] = {kParked, kParked, kParked, kParked, kParked};
    if (bSatellitesPlaced) {
        const int a = nOrbit[0];
        ptSatellite[0] = PointOnCircle(kCentre, kCentreSatelliteRadius, s(a), c(a));
        for (int k = 0; k < 4; ++k)
            ptSatellite[k + 1] = PointOnCircle(kCorner[k], kCornerSatelliteRadius, s(a), c(a));
    }
    moons.pt[4] = PointOnCircle(ptSatellite[0], kCentreSatelliteMoonRadius, s(nFrame), c(nFrame));
    for (int k = 1; k < 5; ++k)
        moons.pt[k + 4] =
            PointOnCircle(ptSatellite[k], kCornerSatelliteMoonRadius, s(nFrame), c(nFrame));
    return moons;
}

struct PhaseColours {
    COLORREF crMoon[4];
    COLORREF crSatelliteMoon;  // all five satellite moons
};

// Moon 3 of phase 2 is left empty here: it is the one colour the screens do not share, and each
// passes its own to ColoursOfPhase.
constexpr PhaseColours kPhaseColours[3] = {
    {{RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 0), RGB(0, 50, 255)}, RGB(100, 150, 0)},
    {{RGB(0, 50, 255), RGB(0, 150, 0), RGB(255, 100, 100), RGB(255, 50, 0)}, RGB(245, 0, 0)},
    {{RGB(255, 255, 0), RGB(50, 0, 255), CLR_INVALID, RGB(255, 200, 255)}, RGB(20, 0, 250)},
};

inline PhaseColours ColoursOfPhase(int nPhase, COLORREF crMoon3InPhase2)
{
    PhaseColours colours = kPhaseColours[nPhase];
    if (nPhase == 2) colours.crMoon[2] = crMoon3InPhase2;
    return colours;
}

// The nine pixels in drawing order; the ones off the screen draw nothing.
inline void SetMoonPixels(CDC& dc, const MoonPositions& moons, const PhaseColours& colours)
{
    for (int k = 0; k < 4; ++k) dc.SetPixel(moons.pt[k], colours.crMoon[k]);
    for (int k = 4; k < 9; ++k) dc.SetPixel(moons.pt[k], colours.crSatelliteMoon);
}

}  // namespace orbits
