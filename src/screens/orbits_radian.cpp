// Screen 0: orbit trails with the counters taken as radians. One step turns a point by about
// 57 degrees, so the trails come out as scattered dots.
#include "mainwnd/screenwnd.h"
#include "screens/orbits.h"

// This screen's own counters, never reset: shown again, it goes on where it stopped. The four
// orbits always move together here, yet stay four counters like screen 1's.
static int s_nFrame = 0;
static int s_nSlowTick = 0;
static int s_nOrbit1 = 0;
static int s_nOrbit2 = 0;
static int s_nOrbit3 = 0;
static int s_nOrbit4 = 0;
static int s_nPhase = 0;
static int s_nSatelliteTick = 0;

void CScreenWnd::DrawOrbitsRadian()
{
    ++s_nFrame;
    if (s_nFrame > 719) s_nFrame = 0;

    ++s_nSlowTick;
    if (s_nSlowTick > 30) {
        ++s_nOrbit1;
        ++s_nOrbit2;
        ++s_nOrbit3;
        ++s_nOrbit4;
        s_nSlowTick = 0;
    }

    if (s_nOrbit1 > 719) {
        ++s_nPhase;
        s_nOrbit1 = 0;
    }
    if (s_nOrbit2 > 719) s_nOrbit2 = 0;
    if (s_nOrbit3 > 719) s_nOrbit3 = 0;
    if (s_nOrbit4 > 719) s_nOrbit4 = 0;
    if (s_nPhase > 2) s_nPhase = 0;

    ++s_nSatelliteTick;
    const bool bSatellitesPlaced = s_nSatelliteTick > 5;
    if (bSatellitesPlaced) s_nSatelliteTick = 0;

    const int nOrbit[4] = {s_nOrbit1, s_nOrbit2, s_nOrbit3, s_nOrbit4};
    const orbits::MoonPositions moons = orbits::PlaceMoons(
        nOrbit, s_nFrame, bSatellitesPlaced, [this](int a) { return SinOfRadians(a); },
        [this](int a) { return CosOfRadians(a); });
    const orbits::PhaseColours colours = orbits::ColoursOfPhase(s_nPhase, RGB(100, 50, 100));

    CClientDC dc(this);
    orbits::SetMoonPixels(dc, moons, colours);
}
