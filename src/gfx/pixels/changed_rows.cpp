#include "gfx/pixels/changed_rows.h"

#include <cstring>

namespace gfx {

int ChangedRows::nextMarked(int y) const
{
    const std::uint8_t* f = flags_.data();
    const int h = height();
    // Unmarked rows eight at a time.
    while (y + 8 <= h) {
        std::uint64_t word;
        std::memcpy(&word, f + y, sizeof word);
        if (word != 0) break;
        y += 8;
    }
    while (y < h && !f[y]) ++y;
    return y;
}

void takeChangedBands(const Surface& picture, Surface& shown, ChangedRows* changes, bool everything,
                      std::vector<RowBand>& out)
{
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width()) * sizeof(Pixel);
    if (everything || !changes || changes->height() != picture.height()) {
        out.assign(1, RowBand{0, picture.height()});
        for (int y = 0; y < picture.height(); ++y)
            std::memcpy(shown.row32(y).data(), picture.row32(y).data(), rowBytes);
    } else {
        changes->bands(out, [&](int y) {
            Pixel* was = shown.row32(y).data();
            const Pixel* now = picture.row32(y).data();
            if (std::memcmp(was, now, rowBytes) == 0) return false;
            std::memcpy(was, now, rowBytes);
            return true;
        });
    }
    if (changes) changes->clear();
}

}  // namespace gfx
