/*
 * Chooses a palette for one picture and maps colours to its entries. libimagequant supplies the
 * colours, takeSoleColours() corrects them where the picture allows it, and from then on entryOf()
 * answers from a cache, asking nearest() only for a colour it has not met. The cache and the list
 * sorted by green both describe the current colours, so a change of colours_ has to renew them.
 * The cache is also the record that knows() reads.
 */
#include "gif_palette.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>

#include <libimagequant.h>

namespace frames {

namespace {

struct LiqAttrFree {
    void operator()(liq_attr* a) const { liq_attr_destroy(a); }
};
struct LiqImageFree {
    void operator()(liq_image* i) const { liq_image_destroy(i); }
};
struct LiqResultFree {
    void operator()(liq_result* r) const { liq_result_destroy(r); }
};

// 1 is quality at any cost, 10 the fastest; past 8 the palettes visibly coarsen.
constexpr int kQuantizeSpeed = 8;

// The eye minds green most and blue least.
int distance(gfx::Pixel a, gfx::Pixel b)
{
    const int r = static_cast<int>(a >> 16 & 0xFF) - static_cast<int>(b >> 16 & 0xFF);
    const int g = static_cast<int>(a >> 8 & 0xFF) - static_cast<int>(b >> 8 & 0xFF);
    const int bl = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    // nearest() spells out the same weights and has to change with these: 2 levels off count 12 in
    // red, 16 in green and 8 in blue.
    return 3 * r * r + 4 * g * g + 2 * bl * bl;
}

// libimagequant reads the picture a row at a time, as RGBA.
void readRow(liq_color out[], int y, int width, void* picture)
{
    const auto row = static_cast<const gfx::Surface*>(picture)->row32(y);
    for (int x = 0; x < width; ++x) {
        const gfx::Pixel p = row[static_cast<std::size_t>(x)];
        out[x] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                  static_cast<unsigned char>(p), 255};
    }
}

// Calls `each` for every run of one colour in the picture's rows, once a run.
template <typename F>
void forEachColour(const gfx::Surface& picture, F&& each)
{
    for (int y = 0; y < picture.height(); ++y) {
        const auto row = picture.row32(y);
        // A colour that comes back after another one is passed on again, so `each` must bear
        // repeats.
        for (std::size_t x = 0; x < row.size(); ++x)
            if (x == 0 || row[x] != row[x - 1]) each(row[x]);
    }
}

}  // namespace

bool GifPalette::choose(const gfx::Surface& picture, std::string& why)
{
    const std::unique_ptr<liq_attr, LiqAttrFree> attr(liq_attr_create());
    if (!attr) throw std::bad_alloc();
    liq_set_speed(attr.get(), kQuantizeSpeed);
    // With at most 255 colours, the transparent entry after them still fits in a byte.
    liq_set_max_colors(attr.get(), kMostColours);
    const std::unique_ptr<liq_image, LiqImageFree> image(
        liq_image_create_custom(attr.get(), readRow, const_cast<gfx::Surface*>(&picture),
                                picture.width(), picture.height(), 0));
    if (!image) throw std::bad_alloc();
    liq_result* raw = nullptr;
    const liq_error error = liq_image_quantize(image.get(), attr.get(), &raw);
    // Owned before the error is looked at, so that every way out frees it.
    const std::unique_ptr<liq_result, LiqResultFree> result(raw);
    if (error == LIQ_OUT_OF_MEMORY) throw std::bad_alloc();
    if (error != LIQ_OK) {
        why = "cannot choose the colours of a frame";
        return false;
    }
    const liq_palette* chosen = liq_get_palette(result.get());
    colours_.clear();
    for (unsigned i = 0; i < chosen->count; ++i) {
        const liq_color c = chosen->entries[i];
        colours_.push_back(gfx::Pixel{c.r} << 16 | gfx::Pixel{c.g} << 8 | c.b);
    }
    // Cached entries number the old palette, and takeSoleColours() looks colours up at once, so
    // both the cache and the order must be renewed before it.
    entries_.clear();
    sortByGreen();
    takeSoleColours(picture);
    return true;
}

void GifPalette::takeSoleColours(const gfx::Surface& picture)
{
    // libimagequant's palette comes back through its gamma arithmetic, a level off here and
    // there.
    constexpr gfx::Pixel kUnseen = 0xFFFFFFFF;
    // Both marks have a top byte other than 0, so no stored pixel equals them.
    constexpr gfx::Pixel kMixed = 0xFFFFFFFE;
    std::array<gfx::Pixel, kMostColours> sole;
    sole.fill(kUnseen);
    forEachColour(picture, [&](gfx::Pixel p) {
        gfx::Pixel& s = sole[entryOf(p)];
        if (s == kUnseen)
            s = p;
        else if (s != p)
            s = kMixed;
    });
    // If 0x800000 alone falls to an entry chosen as 0x7F0000, the entry becomes 0x800000; if
    // 0x810000 falls to it too, it is mixed and keeps the chosen colour.
    for (std::size_t k = 0; k < colours_.size(); ++k)
        if (sole[k] != kUnseen && sole[k] != kMixed) colours_[k] = sole[k];
    sortByGreen();
    // The nearest entries may have moved; the picture's colours are known afresh.
    entries_.clear();
    // Asking for each colour fills the cache, so that knows() holds for the whole picture
    // afterwards.
    forEachColour(picture, [this](gfx::Pixel p) { (void)entryOf(p); });
}

std::uint8_t GifPalette::nearest(gfx::Pixel colour) const
{
    // Outwards from the colour's green through the entries in the order of theirs: an entry
    // whose green alone lies further off than the best so far ends the search that way.
    const int r = static_cast<int>(colour >> 16 & 0xFF);
    const int g = static_cast<int>(colour >> 8 & 0xFF);
    const int b = static_cast<int>(colour & 0xFF);
    const auto n = static_cast<std::ptrdiff_t>(byGreen_.size());
    // The first entry with a green of at least `g`: the search goes up from it, and down from the
    // one before it.
    const auto start = std::lower_bound(byGreen_.begin(), byGreen_.end(), g,
                                        [](const Channels& e, int green) { return e.g < green; }) -
                       byGreen_.begin();
    int best = -1;
    int bestDistance = 0;
    const auto consider = [&](std::ptrdiff_t k) {
        const Channels& e = byGreen_[static_cast<std::size_t>(k)];
        const int dg = 4 * (e.g - g) * (e.g - g);
        // Green's share alone is a lower bound of the distance. With a best of 50, an entry 4
        // levels off in green already counts 64, and those beyond it no less.
        if (best >= 0 && dg >= bestDistance) return false;
        const int d = 3 * (e.r - r) * (e.r - r) + dg + 2 * (e.b - b) * (e.b - b);
        // Between equals among the entries looked at, the lower number wins.
        if (best < 0 || d < bestDistance || (d == bestDistance && e.entry < best)) {
            best = e.entry;
            bestDistance = d;
        }
        return true;
    };
    for (std::ptrdiff_t up = start, down = start - 1; up < n || down >= 0;) {
        // A refusal moves that side past its end, while the other side goes on.
        if (up < n && !consider(up++)) up = n;
        if (down >= 0 && !consider(down--)) down = -1;
    }
    return static_cast<std::uint8_t>(best);
}

std::uint8_t GifPalette::entryOf(gfx::Pixel colour)
{
    if (const std::uint8_t* known = entries_.find(colour)) return *known;
    const std::uint8_t entry = nearest(colour);
    entries_.add(colour, entry);
    return entry;
}

void GifPalette::sortByGreen()
{
    byGreen_.clear();
    for (std::size_t k = 0; k < colours_.size(); ++k) {
        const gfx::Pixel c = colours_[k];
        // The sort moves the colours, so each takes its palette number along.
        byGreen_.push_back({static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF),
                            static_cast<int>(c & 0xFF), static_cast<int>(k)});
    }
    std::sort(byGreen_.begin(), byGreen_.end(),
              [](const Channels& a, const Channels& b) { return a.g < b.g; });
}

double GifPalette::meanError(std::span<const gfx::Pixel> pixels)
{
    if (pixels.empty()) return 0;
    double total = 0;
    // Differs from the first pixel, so that this one is looked up too.
    gfx::Pixel last = ~pixels.front();
    int lastError = 0;
    for (const gfx::Pixel p : pixels) {
        // A run of one colour costs one lookup, yet each of its pixels counts: errors of 16, 0, 0
        // and 0 make a mean of 4. The lookup also makes the colour known to this palette.
        if (p != last) {
            last = p;
            lastError = distance(colour(entryOf(p)), p);
        }
        total += lastError;
    }
    return total / static_cast<double>(pixels.size());
}

}  // namespace frames
