// Bit ranges within the bytes of a Mono1 row (bit 7 of byte 0 is x = 0): shared by the span
// writers and the blits.
#pragma once

#include <cstdint>

namespace gfx::mono {

// Bits [bit0, bit0 + count) of a byte, counted from the most significant bit; count >= 1.
constexpr std::uint8_t bitRange(int bit0, int count)
{
    return static_cast<std::uint8_t>((0xFFu >> bit0) & ~(0xFFu >> (bit0 + count)));
}

// `old` with the bits in `mask` taken from `value`.
constexpr std::uint8_t merge(std::uint8_t old, std::uint8_t value, std::uint8_t mask)
{
    return static_cast<std::uint8_t>((old & ~mask) | (value & mask));
}

}  // namespace gfx::mono
