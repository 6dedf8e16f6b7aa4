// What the command-line targets share: the input as arguments, and the rule for a refusal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/entry/printable_text.h"

namespace fuzz {

// The input split at NUL bytes, as argv arrives (an empty input is no argument at all).
inline std::vector<std::string> arguments(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> args;
    if (size == 0) return args;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    args.push_back(current);
    return args;
}

// A refused line is said in one non-empty line with no control byte once it is printed.
inline void checkRefusal(const std::string& why)
{
    if (why.empty()) std::abort();
    for (const char c : gfx::printableText(why))
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
}

}  // namespace fuzz
