// Decoding of the embedded pictures and the icon. stb_image's BMP reader does the pixel work
// (palettes, bit depths, bottom-up rows); the ICO container around an icon's bitmaps is small
// enough to take apart here. Every offset in the data is checked before it is followed: the
// data is ours, but a bad file must give nullopt, never a read out of bounds.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "gfx/pixels/resources.h"

// Only the BMP reader, from memory, with its functions private to this file.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#include <stb_image.h>

namespace gfx {
namespace {

using Bytes = std::span<const unsigned char>;

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;  // the old 16-bit-dimension header
constexpr std::size_t kInfoHeaderSize = 40;
// Far above any picture we embed; keeps a corrupt header from asking for gigabytes.
constexpr std::int64_t kMaxDimension = 16384;

std::uint16_t le16(Bytes b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t le32(Bytes b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::int32_t le32s(Bytes b, std::size_t at) { return static_cast<std::int32_t>(le32(b, at)); }
void put16(std::vector<unsigned char>& v, std::size_t at, std::uint32_t x)
{
    v[at] = static_cast<unsigned char>(x);
    v[at + 1] = static_cast<unsigned char>(x >> 8);
}
void put32(std::vector<unsigned char>& v, std::size_t at, std::uint32_t x)
{
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<unsigned char>(x >> (8 * i));
}

// Bytes in one row of a bitmap: rows are padded to whole 32-bit words.
std::uint64_t rowBytes(std::int64_t width, unsigned bitsPerPixel)
{
    return (static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

// What we need of a device-independent bitmap header.
struct DibInfo {
    std::size_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: rows stored top-down
    unsigned bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::size_t paletteBytes = 0;  // colour table, including bit-field masks
};

// Reads the header of a DIB that starts at `dib`; nullopt when it is out of bounds or absurd.
std::optional<DibInfo> readDibHeader(Bytes dib)
{
    if (dib.size() < 4) return std::nullopt;
    DibInfo info;
    info.headerSize = le32(dib, 0);
    if (info.headerSize == kCoreHeaderSize) {
        if (dib.size() < kCoreHeaderSize) return std::nullopt;
        info.width = le16(dib, 4);
        info.height = le16(dib, 6);
        info.bitsPerPixel = le16(dib, 10);
        if (info.bitsPerPixel <= 8) info.paletteBytes = (std::size_t{1} << info.bitsPerPixel) * 3;
    } else if (info.headerSize >= kInfoHeaderSize && info.headerSize <= dib.size()) {
        info.width = le32s(dib, 4);
        info.height = le32s(dib, 8);
        info.bitsPerPixel = le16(dib, 14);
        info.compression = le32(dib, 16);
        const std::uint32_t used = le32(dib, 32);
        if (info.bitsPerPixel <= 8) {
            const std::uint32_t max = 1u << info.bitsPerPixel;
            info.paletteBytes = std::size_t{used == 0 || used > max ? max : used} * 4;
        } else {
            if (used > 256) return std::nullopt;
            info.paletteBytes = std::size_t{used} * 4;
        }
        constexpr std::uint32_t kBitFields = 3;
        if (info.compression == kBitFields && info.headerSize == kInfoHeaderSize)
            info.paletteBytes += 12;
    } else {
        return std::nullopt;
    }
    switch (info.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: return std::nullopt;
    }
    const std::int64_t h = info.height < 0 ? -info.height : info.height;
    if (info.width <= 0 || info.width > kMaxDimension || h == 0 || h > kMaxDimension * 2)
        return std::nullopt;
    return info;
}

bool isUncompressed(const DibInfo& info) { return info.compression == 0 || info.compression == 3; }

// Palette entries that the reader takes: as many as fit between the headers and the pixels.
// (Behind the old core header it counts 12 bytes too many as header, so it takes 4 entries
// fewer than a full palette; the count here is its own.)
std::size_t paletteEntries(const DibInfo& info, std::uint64_t pixelsAt)
{
    const bool core = info.headerSize == kCoreHeaderSize;
    const std::uint64_t headers = kFileHeaderSize + (core ? 2 * kCoreHeaderSize : info.headerSize);
    const std::uint64_t entrySize = core ? 3 : 4;
    return pixelsAt < headers ? 0 : static_cast<std::size_t>((pixelsAt - headers) / entrySize);
}

// Whether every pixel of a palettised picture names an entry of its palette: the reader would
// take a colour from beyond the palette's end otherwise.
bool indicesInPalette(Bytes pixels, const DibInfo& info, std::size_t entries)
{
    const unsigned bits = info.bitsPerPixel;
    if (entries >= (std::size_t{1} << bits)) return true;
    const std::int64_t h = info.height < 0 ? -info.height : info.height;
    const std::size_t stride = static_cast<std::size_t>(rowBytes(info.width, bits));
    const unsigned mask = (1u << bits) - 1;
    for (std::int64_t y = 0; y < h; ++y) {
        const Bytes row = pixels.subspan(static_cast<std::size_t>(y) * stride, stride);
        for (std::int64_t x = 0; x < info.width; ++x) {
            const std::uint64_t bit = static_cast<std::uint64_t>(x) * bits;
            const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & mask;
            if (index >= entries) return false;
        }
    }
    return true;
}

// Checks a whole BMP file before the reader sees it: magic, header, that the pixel rows are
// all there and that the palette covers them.
bool plausibleBmp(Bytes file)
{
    if (file.size() < kFileHeaderSize + kCoreHeaderSize) return false;
    if (file[0] != 'B' || file[1] != 'M') return false;
    const auto info = readDibHeader(file.subspan(kFileHeaderSize));
    if (!info || info->height > kMaxDimension || info->height < -kMaxDimension) return false;
    if (!isUncompressed(*info)) return false;
    const std::uint64_t pixelsAt = le32(file, 10);
    if (pixelsAt > file.size()) return false;
    const std::int64_t h = info->height < 0 ? -info->height : info->height;
    const std::uint64_t need = rowBytes(info->width, info->bitsPerPixel) * h;
    if (need > file.size() - pixelsAt) return false;
    if (info->bitsPerPixel > 8) return true;
    return indicesInPalette(file.subspan(static_cast<std::size_t>(pixelsAt)), *info,
                            paletteEntries(*info, pixelsAt));
}

struct StbFree {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

std::optional<Surface> decodeChecked(Bytes file)
{
    if (file.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    int width = 0, height = 0, channels = 0;
    constexpr int kRgb = 3;
    const std::unique_ptr<stbi_uc, StbFree> rgb(stbi_load_from_memory(
        file.data(), static_cast<int>(file.size()), &width, &height, &channels, kRgb));
    if (!rgb) return std::nullopt;
    Surface out(width, height, PixelFormat::Xrgb32);
    if (out.empty()) return std::nullopt;
    const stbi_uc* in = rgb.get();
    for (int y = 0; y < out.height(); ++y) {
        for (Pixel& p : out.row32(y)) {
            p = (Pixel{in[0]} << 16) | (Pixel{in[1]} << 8) | Pixel{in[2]};
            in += kRgb;
        }
    }
    return out;
}

// One image of an icon directory.
struct IconEntry {
    int width = 0;
    unsigned bitCount = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

std::vector<IconEntry> readIconDirectory(Bytes file)
{
    constexpr std::size_t kDirSize = 6;
    constexpr std::size_t kEntrySize = 16;
    constexpr std::uint16_t kTypeIcon = 1;
    std::vector<IconEntry> entries;
    if (file.size() < kDirSize || le16(file, 0) != 0 || le16(file, 2) != kTypeIcon) return entries;
    const std::size_t count = le16(file, 4);
    if (count > (file.size() - kDirSize) / kEntrySize) return entries;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kDirSize + i * kEntrySize;
        IconEntry e;
        e.width = file[at] == 0 ? 256 : file[at];
        e.bitCount = le16(file, at + 6);
        e.size = le32(file, at + 8);
        e.offset = le32(file, at + 12);
        if (e.offset <= file.size() && e.size <= file.size() - e.offset) entries.push_back(e);
    }
    return entries;
}

// The entry whose width is nearest to `size`; among equals the one with the most colours.
const IconEntry* chooseEntry(const std::vector<IconEntry>& entries, int size)
{
    const IconEntry* best = nullptr;
    for (const IconEntry& e : entries) {
        if (!best) {
            best = &e;
            continue;
        }
        const int d = std::abs(e.width - size), bd = std::abs(best->width - size);
        if (d < bd || (d == bd && e.bitCount > best->bitCount)) best = &e;
    }
    return best;
}

// Transparent pixels (AND mask bit 1) become black. The mask follows the colour rows, one bit
// per pixel, rows padded to 32 bits, in the same row order.
void applyMask(Surface& image, Bytes mask, bool bottomUp)
{
    const std::size_t stride = rowBytes(image.width(), 1);
    for (int y = 0; y < image.height(); ++y) {
        const int stored = bottomUp ? image.height() - 1 - y : y;
        Bytes bits = mask.subspan(static_cast<std::size_t>(stored) * stride, stride);
        std::span<Pixel> row = image.row32(y);
        for (int x = 0; x < image.width(); ++x)
            if (bits[static_cast<std::size_t>(x) / 8] & (0x80u >> (x % 8))) row[x] = 0;
    }
}

}  // namespace

std::optional<Surface> decodeBmp(std::span<const unsigned char> file)
{
    if (!plausibleBmp(file)) return std::nullopt;
    return decodeChecked(file);
}

std::optional<Surface> decodeIcon(std::span<const unsigned char> file, int size)
{
    const std::vector<IconEntry> entries = readIconDirectory(file);
    const IconEntry* entry = chooseEntry(entries, size);
    if (!entry) return std::nullopt;
    const Bytes dib = file.subspan(entry->offset, entry->size);

    // An icon image is a DIB without file header whose height counts the colour rows and the
    // mask rows together. (Images stored as PNG are not handled: none of ours is one.)
    const auto info = readDibHeader(dib);
    if (!info || info->headerSize < kInfoHeaderSize || !isUncompressed(*info)) return std::nullopt;
    const bool bottomUp = info->height > 0;
    const std::int64_t rows = (bottomUp ? info->height : -info->height) / 2;
    if (rows == 0) return std::nullopt;

    const std::uint64_t colourAt = info->headerSize + info->paletteBytes;
    const std::uint64_t colourBytes = rowBytes(info->width, info->bitsPerPixel) * rows;
    const std::uint64_t maskBytes = rowBytes(info->width, 1) * rows;
    if (colourAt > dib.size() || colourBytes > dib.size() - colourAt ||
        maskBytes > dib.size() - colourAt - colourBytes)
        return std::nullopt;

    // A BMP file for the reader: file header, the DIB header with the height halved, palette and
    // colour rows; the mask stays behind.
    const std::size_t dibPart = static_cast<std::size_t>(colourAt + colourBytes);
    std::vector<unsigned char> bmp(kFileHeaderSize + dibPart);
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(bmp, 2, static_cast<std::uint32_t>(bmp.size()));
    put32(bmp, 10, static_cast<std::uint32_t>(kFileHeaderSize + colourAt));
    std::memcpy(bmp.data() + kFileHeaderSize, dib.data(), dibPart);
    put32(bmp, kFileHeaderSize + 8,
          static_cast<std::uint32_t>(static_cast<std::int32_t>(bottomUp ? rows : -rows)));
    put32(bmp, kFileHeaderSize + 20, static_cast<std::uint32_t>(colourBytes));  // image size
    put16(bmp, kFileHeaderSize + 12, 1);                                        // planes

    std::optional<Surface> image = decodeBmp(bmp);
    if (!image || image->height() != rows) return std::nullopt;
    applyMask(*image, dib.subspan(dibPart, static_cast<std::size_t>(maskBytes)), bottomUp);
    return image;
}

}  // namespace gfx
