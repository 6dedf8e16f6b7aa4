// An X window id as people and the screen-saver daemon write it: decimal, or hex after 0x.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace gfx {

[[nodiscard]] inline std::optional<unsigned long> parseWindowId(std::string_view text)
{
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint32_t id = 0;  // X resource ids are 29 bits
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, id, base);
    if (text.empty() || error != std::errc{} || stop != end || id == 0) return std::nullopt;
    return id;
}

}  // namespace gfx
