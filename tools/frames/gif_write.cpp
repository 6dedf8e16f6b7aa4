/*
 * Turns a series of pictures into GIF frames that hold only what has to change, and hands them to
 * giflib, which writes through writeBytes() to the caller's stream. The calls go open(), add() for
 * each frame, then close(). Two pictures carry over between frames: previous_ is the last frame as
 * given and tells what changed, while shown_ is what the frames so far add up to in palette
 * colours and tells what else may stay.
 */
#include "gif_write.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include <gif_lib.h>

namespace frames {

namespace {

struct MapFree {
    void operator()(ColorMapObject* m) const { GifFreeMapObject(m); }
};

// giflib makes colour tables only in powers of two: 5 colours and the transparent entry make 6, so
// the table has 8.
int powerOfTwoAtLeast(int n)
{
    int p = 2;  // a colour table has at least two entries
    while (p < n) p *= 2;
    return p;
}

// The palette as a colour table, its transparent entry included.
std::unique_ptr<ColorMapObject, MapFree> tableOf(const GifPalette& palette)
{
    std::unique_ptr<ColorMapObject, MapFree> map(
        GifMakeMapObject(powerOfTwoAtLeast(palette.colours() + 1), nullptr));
    if (!map) throw std::bad_alloc();
    for (int i = 0; i < map->ColorCount; ++i) {
        const gfx::Pixel c = i < palette.colours() ? palette.colour(i) : 0;
        map->Colors[i] = {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                          static_cast<GifByteType>(c)};
    }
    return map;
}

}  // namespace

GifWriter::~GifWriter()
{
    // Closing can still write to the stream, so the stream must outlive a writer that was not
    // closed.
    if (gif_) EGifCloseFile(gif_, nullptr);
}

int GifWriter::writeBytes(GifFileType* gif, const std::uint8_t* data, int size)
{
    auto* self = static_cast<GifWriter*>(gif->UserData);
    const std::size_t n = std::fwrite(data, 1, static_cast<std::size_t>(size), self->out_);
    // Only the first error is kept, as later ones may merely follow from it. The short count
    // returned tells giflib that the write failed.
    if (n != static_cast<std::size_t>(size) && self->writeErrno_ == 0) self->writeErrno_ = errno;
    return static_cast<int>(n);
}

bool GifWriter::fail(std::string& why)
{
    if (writeErrno_ != 0)
        why = std::strerror(writeErrno_);
    else
        why = GifErrorString(gif_ ? gif_->Error : E_GIF_ERR_WRITE_FAILED);
    return false;
}

bool GifWriter::open(std::FILE* out, gfx::Size size, std::string& why)
{
    out_ = out;
    size_ = size;
    int error = 0;
    // giflib keeps `this` for writeBytes(), so the writer must stay where it is while the file is
    // open.
    gif_ = EGifOpen(this, writeBytes, &error);
    if (!gif_) {
        why = GifErrorString(error);
        return false;
    }
    EGifSetGifVersion(gif_, true);
    const auto pixels =
        static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    previous_ = gfx::Surface(size.width, size.height, gfx::PixelFormat::Xrgb32);
    shown_ = gfx::Surface(size.width, size.height, gfx::PixelFormat::Xrgb32);
    wanted_.resize(pixels);
    mayStay_.resize(pixels);
    first_ = true;
    return true;
}

// The screen, with the first frame's palette (when there is one) as the file's table, and the
// application extension that browsers read as "loop for ever".
bool GifWriter::startFile(bool withPalette)
{
    const auto table = withPalette ? tableOf(palette_) : nullptr;
    if (EGifPutScreenDesc(gif_, size_.width, size_.height, 8, 0, table.get()) == GIF_ERROR)
        return false;
    static const GifByteType kLoopName[] = "NETSCAPE2.0";
    static const GifByteType kLoopForever[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
           EGifPutExtensionBlock(gif_, 11, kLoopName) != GIF_ERROR &&
           EGifPutExtensionBlock(gif_, 3, kLoopForever) != GIF_ERROR &&
           EGifPutExtensionTrailer(gif_) != GIF_ERROR;
}

bool GifWriter::add(const gfx::Surface& frame, int delayCs, std::string& why)
{
    if (!settlePalette(frame, why)) return false;
    // The order matters: plan() needs the settled palette, choose() needs what plan() has marked,
    // and remember() may replace the old pictures only after both have compared with them.
    const Box box = plan(frame);
    choose(box);
    if (!put(box, delayCs)) return fail(why);
    remember(frame, box);
    return true;
}

bool GifWriter::settlePalette(const gfx::Surface& frame, std::string& why)
{
    if (first_) {
        paletteIsTheFiles_ = true;
        return palette_.choose(frame, why);
    }
    changed_.clear();
    bool unknown = false;
    for (int y = 0; y < frame.height(); ++y) {
        const auto now = frame.row32(y);
        const auto was = previous_.row32(y);
        for (std::size_t x = 0; x < now.size(); ++x) {
            // Unchanged pixels keep what is shown, so neither their colours nor their errors count
            // here.
            if (now[x] == was[x]) continue;
            changed_.push_back(now[x]);
            unknown = unknown || !palette_.knows(now[x]);
        }
    }
    // Colours the palette has shown before it shows as before; for new ones a palette of the
    // frame's own is made, and takes over if it shows the changed pixels better.
    if (!unknown) return true;
    if (!candidate_.choose(frame, why)) return false;
    // meanError() looks the new colours up in the standing palette as well, so if that one stays,
    // it knows them, and the same colours set off no further choice. On a tie it stays.
    if (candidate_.meanError(changed_) < palette_.meanError(changed_)) {
        std::swap(palette_, candidate_);
        // The file's table still holds the first palette, so from here on each frame carries a
        // table of its own.
        paletteIsTheFiles_ = false;
    }
    return true;
}

GifWriter::Box GifWriter::plan(const gfx::Surface& frame)
{
    int left = frame.width();
    int right = -1;
    int top = -1;
    int bottom = -1;
    std::size_t i = 0;
    for (int y = 0; y < frame.height(); ++y) {
        const auto now = frame.row32(y);
        const auto was = previous_.row32(y);
        const auto seen = shown_.row32(y);
        // Differs from the row's first pixel, so that `entry` is set before it is used.
        gfx::Pixel last = ~now[0];
        std::uint8_t entry = 0;
        for (int x = 0; x < frame.width(); ++x, ++i) {
            const auto at = static_cast<std::size_t>(x);
            if (now[at] != last) {
                last = now[at];
                entry = palette_.entryOf(last);
            }
            wanted_[i] = entry;
            // Unchanged, it shows what it showed: no colour creeps from frame to frame.
            const bool stays =
                !first_ && (now[at] == was[at] || seen[at] == palette_.colour(entry));
            // A changed pixel may stay too, when the screen already shows the colour its entry
            // would draw. On the first frame nothing may stay, so the rectangle is the whole
            // picture.
            mayStay_[i] = stays;
            if (stays) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            if (top < 0) top = y;
            bottom = y;
        }
    }
    // A frame without change still counts: one transparent pixel.
    if (top < 0) return {0, 0, 1, 1};
    // Both ends belong to the rectangle, hence the 1: columns 3 to 5 make a width of 3.
    return {left, top, right - left + 1, bottom - top + 1};
}

bool GifWriter::allows(std::size_t i, int entry) const
{
    if (entry == palette_.transparent()) return mayStay_[i] != 0;
    // A pixel's own entry is allowed everywhere, so choose() can fall back on it.
    if (wanted_[i] == entry) return true;
    const int width = size_.width;
    const int y = static_cast<int>(i / static_cast<std::size_t>(width));
    const int x = static_cast<int>(i % static_cast<std::size_t>(width));
    // Another entry will do if its colour is the one shown already: it changes nothing visible and
    // lets a run go on.
    return mayStay_[i] != 0 &&
           shown_.row32(y)[static_cast<std::size_t>(x)] == palette_.colour(entry);
}

// Fewest runs: an entry goes on for as long as the pixels allow it; where it cannot, the entry
// that goes on furthest from there takes over (the pixel's own colour, or transparent).
void GifWriter::choose(const Box& box)
{
    const auto width = static_cast<std::size_t>(size_.width);
    const auto count = static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height);
    indices_.resize(count);
    // From a place in the rectangle to one in the frame: in a frame 10 wide, with a box of 4 by 2
    // at (3, 2), k = 5 is row 3, column 4, so 34.
    const auto frameIndex = [&](std::size_t k) {
        return (static_cast<std::size_t>(box.y) + k / static_cast<std::size_t>(box.width)) * width +
               static_cast<std::size_t>(box.x) + k % static_cast<std::size_t>(box.width);
    };
    const auto reach = [&](std::size_t from, int entry) {
        std::size_t k = from;
        while (k < count && allows(frameIndex(k), entry)) ++k;
        return k - from;
    };
    const int clear = palette_.transparent();
    int current = -1;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = frameIndex(k);
        if (current < 0 || !allows(i, current)) {
            const int own = wanted_[i];
            // Say three pixels want entry 7 and only the first two may stay: transparent reaches 2
            // and entry 7 reaches 3, so 7 is drawn in all three. On a tie transparent wins.
            current = mayStay_[i] && reach(k, clear) >= reach(k, own) ? clear : own;
        }
        indices_[k] = static_cast<std::uint8_t>(current);
    }
}

bool GifWriter::put(const Box& box, int delayCs)
{
    // The header waits for the first frame, whose palette becomes the file's table.
    if (first_ && !startFile(true)) return false;
    const int clear = palette_.transparent();
    const bool anyClear = std::find(indices_.begin(), indices_.end(), clear) != indices_.end();
    GraphicsControlBlock control{};
    // Each frame is left standing, which is what lets transparent pixels of the next one show it.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delayCs;
    control.TransparentColor = anyClear ? clear : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    const auto table = paletteIsTheFiles_ ? nullptr : tableOf(palette_);
    // The rectangle goes out as one long line, so its indices must number exactly width times
    // height.
    return EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_ERROR &&
           EGifPutImageDesc(gif_, box.x, box.y, box.width, box.height, false, table.get()) !=
               GIF_ERROR &&
           EGifPutLine(gif_, indices_.data(), static_cast<int>(indices_.size())) != GIF_ERROR;
}

void GifWriter::remember(const gfx::Surface& frame, const Box& box)
{
    const int clear = palette_.transparent();
    std::size_t k = 0;
    for (int y = box.y; y < box.y + box.height; ++y) {
        const auto row = shown_.row32(y);
        // Transparent pixels are skipped, as the old colour goes on showing there, even one from
        // an earlier palette.
        for (int x = box.x; x < box.x + box.width; ++x, ++k)
            if (indices_[k] != clear)
                row[static_cast<std::size_t>(x)] = palette_.colour(indices_[k]);
    }
    // Kept as given, not as drawn, so that a pixel that stands still counts as unchanged next
    // time, however far its entry is from its colour.
    for (int y = 0; y < frame.height(); ++y)
        std::copy_n(frame.row32(y).begin(), frame.width(), previous_.row32(y).begin());
    first_ = false;
}

bool GifWriter::close(std::string& why)
{
    // Without a single frame the header is still to be written, and there is no palette to put in
    // it.
    if (first_ && !startFile(false)) return fail(why);
    int error = 0;
    GifFileType* gif = gif_;
    // Cleared first, so that the destructor does not close the file a second time, whatever giflib
    // returns.
    gif_ = nullptr;
    if (EGifCloseFile(gif, &error) == GIF_ERROR) {
        why = writeErrno_ != 0 ? std::strerror(writeErrno_) : GifErrorString(error);
        return false;
    }
    // Bytes may still wait in the stream's buffer, so a full disk may show only now.
    if (std::fflush(out_) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace frames
