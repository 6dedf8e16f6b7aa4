#include "gif_write.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#include <gif_lib.h>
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
struct MapFree {
    void operator()(ColorMapObject* m) const { GifFreeMapObject(m); }
};

// 1 is quality at any cost, 10 the fastest; past 8 the palettes visibly coarsen.
constexpr int kQuantizeSpeed = 8;

int powerOfTwoAtLeast(int n)
{
    int p = 2;  // a colour table has at least two entries
    while (p < n) p *= 2;
    return p;
}

}  // namespace

GifWriter::~GifWriter()
{
    if (gif_) EGifCloseFile(gif_, nullptr);
}

int GifWriter::writeBytes(GifFileType* gif, const std::uint8_t* data, int size)
{
    auto* self = static_cast<GifWriter*>(gif->UserData);
    const std::size_t n = std::fwrite(data, 1, static_cast<std::size_t>(size), self->out_);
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
    int error = 0;
    gif_ = EGifOpen(this, writeBytes, &error);
    if (!gif_) {
        why = GifErrorString(error);
        return false;
    }
    EGifSetGifVersion(gif_, true);
    if (EGifPutScreenDesc(gif_, size.width, size.height, 8, 0, nullptr) == GIF_ERROR)
        return fail(why);
    // The application extension that browsers read as "loop for ever".
    static const GifByteType kLoopName[] = "NETSCAPE2.0";
    static const GifByteType kLoopForever[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, kLoopName) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 3, kLoopForever) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_) == GIF_ERROR)
        return fail(why);
    previous_ = gfx::Surface(size.width, size.height, gfx::PixelFormat::Xrgb32);
    first_ = true;
    return true;
}

GifWriter::Box GifWriter::changed(const gfx::Surface& frame) const
{
    if (first_) return {0, 0, frame.width(), frame.height()};
    int left = frame.width();
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < frame.height(); ++y) {
        const auto now = frame.row32(y);
        const auto was = previous_.row32(y);
        const auto first = std::mismatch(now.begin(), now.end(), was.begin());
        if (first.first == now.end()) continue;
        int last = frame.width() - 1;
        while (now[static_cast<std::size_t>(last)] == was[static_cast<std::size_t>(last)]) --last;
        left = std::min(left, static_cast<int>(first.first - now.begin()));
        right = std::max(right, last);
        if (top < 0) top = y;
        bottom = y;
    }
    // A frame without change still counts: one transparent pixel.
    if (top < 0) return {0, 0, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
}

// A frame's colours: its table, and the entry that stands for "as the frame before" (or none).
struct GifWriter::Palette {
    std::unique_ptr<ColorMapObject, MapFree> map;
    int colours = 0;
    int transparent = NO_TRANSPARENT_COLOR;
};

bool GifWriter::add(const gfx::Surface& frame, int delayCs, std::string& why)
{
    const Box box = changed(frame);
    const bool anyKept = stage(frame, box);
    Palette palette;
    if (!quantize(box, anyKept, palette, why)) return false;
    keepSoleColours(*palette.map, palette.colours, palette.transparent, indices_.size());
    if (palette.transparent != NO_TRANSPARENT_COLOR)
        showStayedWhereShorter(*palette.map, palette.colours, palette.transparent, box);
    if (!put(box, palette, delayCs)) return fail(why);
    remember(frame, box);
    first_ = false;
    return true;
}

bool GifWriter::stage(const gfx::Surface& frame, const Box& box)
{
    const auto count = static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height);
    rgba_.resize(count * 4);
    indices_.resize(count);
    // Pixels that stayed are left transparent (alpha 0), so they show the frame before.
    bool anyKept = false;
    std::uint8_t* o = rgba_.data();
    for (int y = box.y; y < box.y + box.height; ++y) {
        const auto now = frame.row32(y).subspan(static_cast<std::size_t>(box.x),
                                                static_cast<std::size_t>(box.width));
        const auto was = previous_.row32(y).subspan(static_cast<std::size_t>(box.x),
                                                    static_cast<std::size_t>(box.width));
        for (std::size_t x = 0; x < now.size(); ++x, o += 4) {
            const gfx::Pixel p = now[x];
            const bool kept = !first_ && p == was[x];
            anyKept |= kept;
            o[0] = static_cast<std::uint8_t>(p >> 16);
            o[1] = static_cast<std::uint8_t>(p >> 8);
            o[2] = static_cast<std::uint8_t>(p);
            o[3] = kept ? 0 : 255;
        }
    }
    return anyKept;
}

bool GifWriter::quantize(const Box& box, bool anyKept, Palette& palette, std::string& why)
{
    std::unique_ptr<liq_attr, LiqAttrFree> attr(liq_attr_create());
    if (!attr) throw std::bad_alloc();
    liq_set_speed(attr.get(), kQuantizeSpeed);
    std::unique_ptr<liq_image, LiqImageFree> image(
        liq_image_create_rgba(attr.get(), rgba_.data(), box.width, box.height, 0));
    liq_result* raw = nullptr;
    const liq_error error =
        image ? liq_image_quantize(image.get(), attr.get(), &raw) : LIQ_OUT_OF_MEMORY;
    std::unique_ptr<liq_result, LiqResultFree> result(raw);
    if (error == LIQ_OUT_OF_MEMORY) throw std::bad_alloc();
    if (error != LIQ_OK) {
        why = "cannot choose the colours of a frame";
        return false;
    }
    // No dithering: flat areas stay flat, which is what the show draws and what LZW packs.
    liq_set_dithering_level(result.get(), 0);
    const liq_error mapped =
        liq_write_remapped_image(result.get(), image.get(), indices_.data(), indices_.size());
    if (mapped == LIQ_OUT_OF_MEMORY) throw std::bad_alloc();
    if (mapped != LIQ_OK) {
        why = "cannot map the colours of a frame";
        return false;
    }
    const liq_palette* chosen = liq_get_palette(result.get());
    palette.colours = static_cast<int>(chosen->count);
    palette.map.reset(GifMakeMapObject(powerOfTwoAtLeast(palette.colours), nullptr));
    if (!palette.map) {
        why = "out of memory";
        return false;
    }
    ColorMapObject& map = *palette.map;
    for (int i = 0; i < palette.colours; ++i) {
        const liq_color c = chosen->entries[i];
        map.Colors[i] = {c.r, c.g, c.b};
        if (anyKept && c.a == 0) palette.transparent = i;
    }
    for (int i = palette.colours; i < map.ColorCount; ++i) map.Colors[i] = {0, 0, 0};
    return true;
}

bool GifWriter::put(const Box& box, const Palette& palette, int delayCs)
{
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delayCs;
    control.TransparentColor = palette.transparent;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    return EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_ERROR &&
           EGifPutImageDesc(gif_, box.x, box.y, box.width, box.height, false, palette.map.get()) !=
               GIF_ERROR &&
           EGifPutLine(gif_, indices_.data(), static_cast<int>(indices_.size())) != GIF_ERROR;
}

void GifWriter::remember(const gfx::Surface& frame, const Box& box)
{
    for (int y = box.y; y < box.y + box.height; ++y) {
        const auto now = frame.row32(y).subspan(static_cast<std::size_t>(box.x),
                                                static_cast<std::size_t>(box.width));
        std::copy(now.begin(), now.end(),
                  previous_.row32(y).begin() + static_cast<std::ptrdiff_t>(box.x));
    }
}

void GifWriter::keepSoleColours(ColorMapObject& map, int colours, int transparent,
                                std::size_t count)
{
    // The palette comes back through libimagequant's gamma arithmetic, a level off here and
    // there; an entry that stands for one colour alone takes that colour exactly.
    constexpr std::uint32_t kUnseen = 0xFFFFFFFF;
    constexpr std::uint32_t kMixed = 0xFFFFFFFE;
    std::array<std::uint32_t, 256> sole;
    sole.fill(kUnseen);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t k = indices_[i];
        if (k == transparent) continue;
        const std::uint8_t* p = &rgba_[i * 4];
        const std::uint32_t c = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        if (sole[k] == kUnseen)
            sole[k] = c;
        else if (sole[k] != c)
            sole[k] = kMixed;
    }
    for (int k = 0; k < colours; ++k) {
        const std::uint32_t c = sole[static_cast<std::size_t>(k)];
        if (c == kUnseen || c == kMixed) continue;
        map.Colors[k] = {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                         static_cast<GifByteType>(c)};
    }
}

void GifWriter::showStayedWhereShorter(const ColorMapObject& map, int colours, int transparent,
                                       const Box& box)
{
    const auto key = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
    };
    exact_.clear();
    for (int k = 0; k < colours; ++k) {
        const GifColorType c = map.Colors[k];
        if (k != transparent) exact_.emplace(key(c.Red, c.Green, c.Blue), k);
    }
    std::size_t i = 0;
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x, ++i) {
            if (x == 0 || indices_[i] != transparent || indices_[i - 1] == transparent) continue;
            const std::uint8_t* p = &rgba_[i * 4];
            const GifColorType left = map.Colors[indices_[i - 1]];
            if (left.Red == p[0] && left.Green == p[1] && left.Blue == p[2]) {
                indices_[i] = indices_[i - 1];
                continue;
            }
            const auto same = exact_.find(key(p[0], p[1], p[2]));
            if (same != exact_.end()) indices_[i] = static_cast<std::uint8_t>(same->second);
        }
    }
}

bool GifWriter::close(std::string& why)
{
    int error = 0;
    GifFileType* gif = gif_;
    gif_ = nullptr;
    if (EGifCloseFile(gif, &error) == GIF_ERROR) {
        why = writeErrno_ != 0 ? std::strerror(writeErrno_) : GifErrorString(error);
        return false;
    }
    if (std::fflush(out_) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace frames
