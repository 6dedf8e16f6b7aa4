// The C runtime behaviour the program relies on, as that platform's runtime has it: rand()
// gives 0 to 32767 (glibc's gives up to 2^31 - 1), and time() is the display clock's.
#pragma once

#include <cstdint>

namespace crt {

// The largest value rand() returns (glibc's RAND_MAX is 2^31 - 1).
constexpr int kRandMax = 0x7FFF;

using time_t = std::int64_t;

int rand();
void srand(unsigned int seed);
time_t time(time_t* out);

}  // namespace crt
