// Screen 1: orbit trails with the counters taken as half-degree table indices. One step turns a
// point by half a degree, so the trails are continuous curves.
#include "mainwnd/screenwnd.h"
#include "screens/orbits.h"

// This screen's own counters, never reset: shown again, it goes on where it stopped.
static int s_nFrame = 0;
static int s_nSlowTick = 0;
static int s_nOrbit1 = 0;
static int s_nOrbit2 = 0;
static int s_nOrbit3 = 0;
static int s_nOrbit4 = 0;
static int s_nPhase = 0;
static int s_nSatelliteTick = 0;

void CScreenWnd::DrawOrbitsTable()
{
    ++s_nFrame;
    if (s_nFrame > 719) s_nFrame = 0;

    ++s_nSlowTick;
    if (s_nSlowTick > 30) {
        ++s_nOrbit1;
        ++s_nOrbit3;
        s_nSlowTick = 0;
        // Orbits 2 and 4 move only through orbit 1's second half turn: half its speed.
        if (s_nOrbit1 > 360) {
            ++s_nOrbit2;
            ++s_nOrbit4;
        }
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
        nOrbit, s_nFrame, bSatellitesPlaced, [this](int a) { return SinAt(a); },
        [this](int a) { return CosAt(a); });
    const orbits::PhaseColours colours = orbits::ColoursOfPhase(s_nPhase, RGB(0, 50, 255));

    CClientDC dc(this);
    orbits::SetMoonPixels(dc, moons, colours);
}
