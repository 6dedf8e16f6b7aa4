// Which palette entry each colour maps to: a table of open addressing, as a GIF's frames look
// up hundreds of thousands of colours each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/pixels/surface.h"

namespace frames {

class ColourEntries {
public:
    // The entry stored for `colour`, or nullptr.
    [[nodiscard]] const std::uint8_t* find(gfx::Pixel colour) const;
    // Stores `entry` for `colour`, which is not there yet.
    void add(gfx::Pixel colour, std::uint8_t entry);
    void clear();

private:
    // A stored pixel's top byte is 0, so this is no colour.
    static constexpr gfx::Pixel kEmpty = 0xFFFFFFFF;

    [[nodiscard]] std::size_t slotOf(gfx::Pixel colour) const;
    void grow();

    std::vector<gfx::Pixel> colours_;
    std::vector<std::uint8_t> entries_;
    std::size_t count_ = 0;
};

}  // namespace frames
