// The colours a GIF's frames are drawn in: up to 255 chosen by libimagequant for a whole
// picture, and one entry more that stands for "as shown before" (transparent). Every colour
// maps to one entry, the nearest, and always the same one while the palette stands, so a
// colour drawn in two frames comes out alike in both.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "colour_entries.h"
#include "gfx/pixels/surface.h"

namespace frames {

class GifPalette {
public:
    static constexpr int kMostColours = 255;

    // The palette for `picture`: where it holds one colour alone for an entry, that entry is
    // the colour exactly, so a picture of 255 colours or fewer comes out exact. False with
    // the reason; throws std::bad_alloc when memory runs out.
    bool choose(const gfx::Surface& picture, std::string& why);

    [[nodiscard]] int colours() const { return static_cast<int>(colours_.size()); }
    [[nodiscard]] int transparent() const { return colours(); }
    [[nodiscard]] gfx::Pixel colour(int entry) const
    {
        return colours_[static_cast<std::size_t>(entry)];
    }
    // The entry that shows `colour`: the nearest one.
    [[nodiscard]] std::uint8_t entryOf(gfx::Pixel colour);
    // Whether entryOf(`colour`) has been asked for since the palette was chosen.
    [[nodiscard]] bool knows(gfx::Pixel colour) const { return entries_.find(colour) != nullptr; }
    // How far the entries of `pixels` lie from them, on average (a squared distance).
    [[nodiscard]] double meanError(std::span<const gfx::Pixel> pixels);

private:
    [[nodiscard]] std::uint8_t nearest(gfx::Pixel colour) const;
    void takeSoleColours(const gfx::Surface& picture);
    void sortByGreen();

    std::vector<gfx::Pixel> colours_;
    // The entries in the order of their green, for the search of the nearest.
    struct Channels {
        int r;
        int g;
        int b;
        int entry;
    };
    std::vector<Channels> byGreen_;
    ColourEntries entries_;
};

}  // namespace frames
