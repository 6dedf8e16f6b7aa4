/*
 * Finds and stores colours by linear probing in two arrays of equal length, whose size starts at
 * 1024 and doubles, so that it stays a power of two, as the mask in slotOf() needs.
 */
#include "colour_entries.h"

#include <algorithm>

namespace frames {

std::size_t ColourEntries::slotOf(gfx::Pixel colour) const
{
    // Fibonacci hashing spreads the colours' low bits over the table.
    const std::size_t mask = colours_.size() - 1;
    std::size_t slot = static_cast<std::size_t>((colour * 0x9E3779B1u) >> 8) & mask;
    while (colours_[slot] != colour && colours_[slot] != kEmpty) slot = (slot + 1) & mask;
    return slot;
}

const std::uint8_t* ColourEntries::find(gfx::Pixel colour) const
{
    // A table never filled has no slots, and slotOf() would read outside it.
    if (colours_.empty()) return nullptr;
    const std::size_t slot = slotOf(colour);
    return colours_[slot] == colour ? &entries_[slot] : nullptr;
}

void ColourEntries::add(gfx::Pixel colour, std::uint8_t entry)
{
    // At most half full, so that a search ends soon.
    if (2 * (count_ + 1) > colours_.size()) grow();
    const std::size_t slot = slotOf(colour);
    colours_[slot] = colour;
    entries_[slot] = entry;
    ++count_;
}

void ColourEntries::clear()
{
    std::fill(colours_.begin(), colours_.end(), kEmpty);
    count_ = 0;
}

void ColourEntries::grow()
{
    std::vector<gfx::Pixel> colours(std::max<std::size_t>(1024, colours_.size() * 2), kEmpty);
    std::vector<std::uint8_t> entries(colours.size());
    colours.swap(colours_);
    entries.swap(entries_);
    count_ = 0;
    // add() cannot grow again here, as the new table has at least twice the room.
    for (std::size_t i = 0; i < colours.size(); ++i)
        if (colours[i] != kEmpty) add(colours[i], entries[i]);
}

}  // namespace frames
