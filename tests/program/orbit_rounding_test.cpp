// The orbit screens' positions against the last bit of the math library: the WebAssembly build
// takes its sin and cos from another library than glibc, which rounds 92 of the 2880 values
// these screens use the other way (one unit in the last place: 44 of the table's 1440, 48 of
// the 1440 radian ones). Any library whose results are within one unit in the last place of the
// true value then gives the same pixels, as long as no position lies so near a whole pixel that
// one unit moves it across.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "mainwnd/screenwnd.h"
#include "screens/orbits.h"

namespace {

// Every radius a point circles at, and centre coordinates covering every point circled (planets
// reach -40 and 840, satellites 12 and 788).
constexpr int kRadii[] = {100, 180, 260, 340, 38, 30, 28, 25};
constexpr int kFirstCentre = -120;
constexpr int kLastCentre = 920;

struct Unit {
    const char* name;
    double (*angle)(int);
    bool halfDegrees;
};

// Screen 1's table is built from this angle; screen 0 takes the counter as radians.
const Unit kUnits[] = {
    {"half-degrees", [](int i) { return static_cast<double>(i) * (2 * g_dPi) * (1.0 / 720); },
     true},
    {"radians", [](int i) { return static_cast<double>(i); }, false},
};

// Where the value moved by one unit in the last place, either way, moves a point of some
// circle, as "unit i sin|cos r c".
std::string firstFragile(const Unit& unit, int i, bool sine)
{
    const double a = unit.angle(i);
    const double v = sine ? std::sin(a) : std::cos(a);
    const double neighbours[] = {std::nextafter(v, std::numeric_limits<double>::infinity()),
                                 std::nextafter(v, -std::numeric_limits<double>::infinity())};
    for (const int r : kRadii) {
        for (int c = kFirstCentre; c <= kLastCentre; ++c) {
            const POINT at = orbits::PointOnCircle({c, c}, r, v, v);
            for (const double w : neighbours) {
                const POINT moved = orbits::PointOnCircle({c, c}, r, w, w);
                if ((sine ? moved.x != at.x : moved.y != at.y))
                    return std::string(unit.name) + " " + std::to_string(i) +
                           (sine ? " sin" : " cos") + " r=" + std::to_string(r) +
                           " centre=" + std::to_string(c);
            }
        }
    }
    return {};
}

TEST(OrbitRounding, NoPositionDependsOnTheLastBitOfASineOrCosine)
{
    for (const Unit& unit : kUnits) {
        for (int i = 0; i < 720; ++i) {
            for (const bool sine : {true, false}) {
                const double a = unit.angle(i);
                const double v = sine ? std::sin(a) : std::cos(a);
                // 0 and 1 are exact results (of angle 0, or within 1e-20 of a quarter turn),
                // which every library returns exactly; a point on them sits on a whole pixel.
                if (v == 0 || std::fabs(v) == 1) continue;
                EXPECT_EQ(firstFragile(unit, i, sine), "");
            }
        }
    }
}

// The exact results are those few angles, so nothing else was left out above.
TEST(OrbitRounding, OnlyAngleZeroAndTheQuarterTurnsGiveExactResults)
{
    for (const Unit& unit : kUnits) {
        for (int i = 0; i < 720; ++i) {
            const double a = unit.angle(i);
            const bool quarter = unit.halfDegrees && i % 180 == 0;
            const bool exact = std::sin(a) == 0 || std::fabs(std::sin(a)) == 1 ||
                               std::cos(a) == 0 || std::fabs(std::cos(a)) == 1;
            EXPECT_EQ(exact, i == 0 || quarter) << unit.name << " " << i;
        }
    }
}

}  // namespace
