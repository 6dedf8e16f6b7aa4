/*
 * Pins the generator's exact sequence for one seed and its bounds for another.
 */
#include <gtest/gtest.h>

#include "gfx/framework/crt.h"

TEST(Crt, RandForAKnownSeedAndItsRange)
{
    crt::srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected) EXPECT_EQ(crt::rand(), e);
    crt::srand(12345);
    for (int i = 0; i < 100000; ++i) {
        const int r = crt::rand();
        // ASSERT ends the test at the first bad draw instead of reporting up to 100000.
        ASSERT_GE(r, 0);
        ASSERT_LE(r, crt::kRandMax);
    }
}
