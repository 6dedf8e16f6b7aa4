// The C runtime behaviour the program relies on, as that platform's runtime has it: rand()
// gives 0 to 32767 (glibc's gives up to 2^31 - 1), and time() is the display clock's.
#pragma once

#include <cstdint>

namespace crt {

// The largest value rand() returns (glibc's RAND_MAX is 2^31 - 1).
constexpr int kRandMax = 0x7FFF;

using time_t = std::int64_t;

namespace detail {
// The generator's state, 1 until the program seeds it, as in C.
inline std::uint32_t g_randState = 1;
}  // namespace detail

// Inline: screen 4 places its bubbles with 17,500 of them, screen 7 draws 2,304 a call.
inline int rand()
{
    detail::g_randState = detail::g_randState * 214013u + 2531011u;
    return static_cast<int>((detail::g_randState >> 16) & kRandMax);
}
inline void srand(unsigned int seed) { detail::g_randState = seed; }
time_t time(time_t* out);

}  // namespace crt
