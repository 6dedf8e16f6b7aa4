// Decoding pictures and icons, and the embedded icon itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gfx/pixels/resources.h"

namespace {

using gfx::Pixel;
using Bytes = std::vector<unsigned char>;

void put16(Bytes& b, std::uint32_t v)
{
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A picture described top row first, one value per pixel: a palette index at 8 bits, an
// 0xRRGGBB colour at 24 bits.
struct Picture {
    int width;
    int height;
    int bits;                    // 8 or 24
    std::vector<Pixel> palette;  // 0xRRGGBB, for 8 bits
    std::vector<std::uint32_t> pixels;
};

// The DIB of `pic`: header, palette, rows padded to 4 bytes. `heightField` is what the header
// says (negative for top-down rows); `trailer` follows the rows (an icon's AND mask).
Bytes dib(const Picture& pic, bool bottomUp, int heightField, const Bytes& trailer = {})
{
    Bytes b;
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(pic.width));
    put32(b, static_cast<std::uint32_t>(heightField));
    put16(b, 1);
    put16(b, static_cast<std::uint32_t>(pic.bits));
    put32(b, 0);  // uncompressed
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, static_cast<std::uint32_t>(pic.palette.size()));
    put32(b, 0);
    for (Pixel c : pic.palette) put32(b, c);  // stored B, G, R, 0: little-endian 0x00RRGGBB
    const int stride = (pic.width * pic.bits + 31) / 32 * 4;
    for (int i = 0; i < pic.height; ++i) {
        const int y = bottomUp ? pic.height - 1 - i : i;
        Bytes row;
        for (int x = 0; x < pic.width; ++x) {
            const std::uint32_t v = pic.pixels[static_cast<std::size_t>(y * pic.width + x)];
            if (pic.bits == 8) {
                row.push_back(static_cast<unsigned char>(v));
            } else {
                row.push_back(static_cast<unsigned char>(v));
                row.push_back(static_cast<unsigned char>(v >> 8));
                row.push_back(static_cast<unsigned char>(v >> 16));
            }
        }
        row.resize(static_cast<std::size_t>(stride), 0xEE);  // padding must be ignored
        b.insert(b.end(), row.begin(), row.end());
    }
    b.insert(b.end(), trailer.begin(), trailer.end());
    return b;
}

Bytes bmpFile(const Picture& pic, bool bottomUp)
{
    const Bytes body = dib(pic, bottomUp, bottomUp ? pic.height : -pic.height);
    Bytes b{'B', 'M'};
    put32(b, static_cast<std::uint32_t>(14 + body.size()));
    put32(b, 0);
    put32(b, static_cast<std::uint32_t>(14 + 40 + pic.palette.size() * 4));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// An ICO with one image per picture; `masks` holds each image's AND-mask rows (bottom-up).
Bytes icoFile(const std::vector<Picture>& pics, const std::vector<Bytes>& masks)
{
    std::vector<Bytes> images;
    for (std::size_t i = 0; i < pics.size(); ++i)
        images.push_back(dib(pics[i], true, pics[i].height * 2, masks[i]));
    Bytes b;
    put16(b, 0);
    put16(b, 1);
    put16(b, static_cast<std::uint32_t>(pics.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * pics.size());
    for (std::size_t i = 0; i < pics.size(); ++i) {
        b.push_back(static_cast<unsigned char>(pics[i].width));
        b.push_back(static_cast<unsigned char>(pics[i].height));
        b.push_back(0);
        b.push_back(0);
        put16(b, 1);
        put16(b, static_cast<std::uint32_t>(pics[i].bits));
        put32(b, static_cast<std::uint32_t>(images[i].size()));
        put32(b, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const Bytes& img : images) b.insert(b.end(), img.begin(), img.end());
    return b;
}

// 3 wide so that every row needs padding; the top row differs from the bottom one so that a
// flipped picture shows.
const Picture kPaletted{3, 2, 8, {0x102030, 0xFF0000, 0x00FF00, 0x0000FF}, {1, 2, 3, 0, 0, 1}};
const Picture kTrueColour{3, 2, 24, {}, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0}};

std::vector<Pixel> pixelsOf(const gfx::Surface& s)
{
    std::vector<Pixel> out;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) out.push_back(s.at(x, y));
    return out;
}

std::vector<Pixel> expectedPixels(const Picture& pic)
{
    std::vector<Pixel> out;
    for (std::uint32_t v : pic.pixels) out.push_back(pic.bits == 8 ? pic.palette[v] : v);
    return out;
}

TEST(DecodeBmp, ReadsPalettedAndTrueColourInBothRowOrders)
{
    for (const Picture* pic : {&kPaletted, &kTrueColour}) {
        for (bool bottomUp : {true, false}) {
            SCOPED_TRACE(testing::Message() << pic->bits << " bits, bottomUp " << bottomUp);
            const auto s = gfx::decodeBmp(bmpFile(*pic, bottomUp));
            ASSERT_TRUE(s.has_value());
            EXPECT_EQ(s->format(), gfx::PixelFormat::Xrgb32);
            EXPECT_EQ(s->size(), (gfx::Size{pic->width, pic->height}));
            EXPECT_EQ(pixelsOf(*s), expectedPixels(*pic));
        }
    }
}

TEST(DecodeBmp, RejectsTruncatedFiles)
{
    const Bytes whole = bmpFile(kTrueColour, true);
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{13}, std::size_t{14},
                            std::size_t{30}, std::size_t{54}, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(gfx::decodeBmp(part).has_value());
    }
}

TEST(DecodeBmp, RejectsWhatIsNotABmp)
{
    Bytes garbage(200);
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<unsigned char>(i * 37 + 11);
    EXPECT_FALSE(gfx::decodeBmp(garbage).has_value());

    // Right magic, absurd header: a width of two thousand million pixels.
    Bytes huge = bmpFile(kPaletted, true);
    huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x7F;
    EXPECT_FALSE(gfx::decodeBmp(huge).has_value());

    // An icon is not a BMP file.
    const gfx::ResourceEntry* icon = gfx::findResource(102, gfx::ResourceType::Icon);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(gfx::decodeBmp({icon->data, icon->size}).has_value());
}

// Damaged headers: each field of a good file set to a bad value, on its own.
struct Damage {
    const char* what;
    const Picture* pic;
    std::size_t at;  // byte offset in the file
    int width;       // 2 or 4 bytes
    std::uint32_t value;
};

void poke(Bytes& b, const Damage& d)
{
    for (int i = 0; i < d.width; ++i)
        b[d.at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(d.value >> (8 * i));
}

constexpr std::size_t kPixelsAt = 10, kHeaderSize = 14, kWidth = 18, kHeight = 22, kPlanes = 26,
                      kBits = 28, kCompression = 30, kColoursUsed = 46;

const Damage kDamages[] = {
    {"magic", &kPaletted, 0, 2, 'B' | ('A' << 8)},
    {"pixels beyond the end", &kPaletted, kPixelsAt, 4, 100000},
    {"pixels inside the headers", &kPaletted, kPixelsAt, 4, 20},
    {"pixels at 0", &kTrueColour, kPixelsAt, 4, 0},
    {"palette one entry short of the indices", &kPaletted, kPixelsAt, 4, 14 + 40 + 3 * 4},
    {"no palette at all", &kPaletted, kPixelsAt, 4, 14 + 40},
    {"header size 0", &kPaletted, kHeaderSize, 4, 0},
    {"header size 11", &kPaletted, kHeaderSize, 4, 11},
    {"header size 39", &kPaletted, kHeaderSize, 4, 39},
    {"header size beyond the file", &kPaletted, kHeaderSize, 4, 4000},
    {"header size 2^32-1", &kPaletted, kHeaderSize, 4, 0xFFFFFFFF},
    {"width 0", &kPaletted, kWidth, 4, 0},
    {"width -3", &kPaletted, kWidth, 4, static_cast<std::uint32_t>(-3)},
    {"width larger than the rows", &kTrueColour, kWidth, 4, 1000},
    {"width 2^31-1", &kTrueColour, kWidth, 4, 0x7FFFFFFF},
    {"height 0", &kPaletted, kHeight, 4, 0},
    {"height larger than the rows", &kPaletted, kHeight, 4, 3},
    {"height -2^31", &kPaletted, kHeight, 4, 0x80000000},
    {"planes 0", &kPaletted, kPlanes, 2, 0},
    {"0 bits", &kPaletted, kBits, 2, 0},
    {"2 bits", &kPaletted, kBits, 2, 2},
    {"7 bits", &kPaletted, kBits, 2, 7},
    {"33 bits", &kTrueColour, kBits, 2, 33},
    {"64 bits", &kTrueColour, kBits, 2, 64},
    {"24 bits on 8-bit rows", &kPaletted, kBits, 2, 24},
    {"run-length 8", &kPaletted, kCompression, 4, 1},
    {"run-length 4", &kPaletted, kCompression, 4, 2},
    {"bit fields at 8 bits", &kPaletted, kCompression, 4, 3},
    {"an embedded JPEG", &kTrueColour, kCompression, 4, 4},
    {"unknown compression", &kTrueColour, kCompression, 4, 0xFFFFFFFF},
    {"300 colours beside 24-bit pixels", &kTrueColour, kColoursUsed, 4, 300},
};

TEST(DecodeBmp, RefusesEachDamagedHeaderField)
{
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.what);
        Bytes file = bmpFile(*d.pic, true);
        poke(file, d);
        EXPECT_FALSE(gfx::decodeBmp(file).has_value());
    }
}

TEST(DecodeBmp, IgnoresFieldsThatDoNotChangeThePicture)
{
    const Damage harmless[] = {
        {"file size", &kPaletted, 2, 4, 0xFFFFFFFF},
        {"colours used 2^32-1 at 8 bits", &kPaletted, kColoursUsed, 4, 0xFFFFFFFF},
        {"image size", &kTrueColour, 34, 4, 0xFFFFFFFF},
    };
    for (const Damage& d : harmless) {
        SCOPED_TRACE(d.what);
        Bytes file = bmpFile(*d.pic, true);
        poke(file, d);
        const auto s = gfx::decodeBmp(file);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(pixelsOf(*s), expectedPixels(*d.pic));
    }
}

// Every byte of the headers and the palette set to each of a few values: refused, or a picture
// of the size the header gives whose colours all come from the file.
TEST(DecodeBmp, SurvivesEveryHeaderByteDamaged)
{
    for (const Picture* pic : {&kPaletted, &kTrueColour}) {
        const Bytes good = bmpFile(*pic, true);
        const std::size_t headers = 14 + 40 + pic->palette.size() * 4;
        int decoded = 0;  // the damage to reserved fields and colours leaves a picture
        for (std::size_t at = 0; at < headers; ++at) {
            for (unsigned char v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
                Bytes file = good;
                file[at] = v;
                const auto s = gfx::decodeBmp(file);
                if (!s) continue;
                ++decoded;
                SCOPED_TRACE(testing::Message()
                             << pic->bits << " bits, byte " << at << " = " << int{v});
                const std::int32_t w = static_cast<std::int32_t>(file[18] | file[19] << 8 |
                                                                 file[20] << 16 | file[21] << 24);
                const std::int32_t h = static_cast<std::int32_t>(file[22] | file[23] << 8 |
                                                                 file[24] << 16 | file[25] << 24);
                EXPECT_EQ(s->width(), w);
                EXPECT_EQ(s->height(), h < 0 ? -h : h);
                if (pic->bits != 8) continue;
                std::vector<Pixel> palette;
                for (std::size_t e = 54; e + 4 <= headers; e += 4)
                    palette.push_back(Pixel{file[e]} | Pixel{file[e + 1]} << 8 |
                                      Pixel{file[e + 2]} << 16);
                for (Pixel p : pixelsOf(*s))
                    EXPECT_NE(std::find(palette.begin(), palette.end(), p), palette.end())
                        << std::hex << p;
            }
        }
        EXPECT_GT(decoded, 0);
    }
}

TEST(DecodeIcon, MaskedPixelsComeOutBlackAndTheNearestSizeIsChosen)
{
    const Picture big{4, 4, 24, {}, std::vector<std::uint32_t>(16, 0x00FF00)};
    const Picture small{2, 2, 24, {}, std::vector<std::uint32_t>(4, 0xFF0000)};
    // Mask rows bottom-up, 4 bytes each: in the big image the top-left and bottom-right
    // pixels are transparent.
    const Bytes bigMask{0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0};
    const Bytes smallMask(8, 0);
    const Bytes ico = icoFile({big, small}, {bigMask, smallMask});

    const auto b = gfx::decodeIcon(ico, 4);
    ASSERT_TRUE(b.has_value());
    ASSERT_EQ(b->size(), (gfx::Size{4, 4}));
    EXPECT_EQ(b->at(0, 0), 0u);
    EXPECT_EQ(b->at(3, 3), 0u);
    EXPECT_EQ(b->at(1, 0), 0x00FF00u);
    EXPECT_EQ(b->at(0, 3), 0x00FF00u);

    for (int size : {1, 2}) {
        SCOPED_TRACE(size);
        const auto s = gfx::decodeIcon(ico, size);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->size(), (gfx::Size{2, 2}));
        EXPECT_EQ(s->at(1, 1), 0xFF0000u);
    }
    const auto larger = gfx::decodeIcon(ico, 64);
    ASSERT_TRUE(larger.has_value());
    EXPECT_EQ(larger->width(), 4);
}

TEST(DecodeIcon, MalformedDataGivesNothingOrTheIntactImage)
{
    const gfx::ResourceEntry* icon = gfx::findResource(102, gfx::ResourceType::Icon);
    ASSERT_NE(icon, nullptr);
    const Bytes whole(icon->data, icon->data + icon->size);
    const auto full = gfx::decodeIcon(whole, 32);
    ASSERT_TRUE(full.has_value());

    const auto full16 = gfx::decodeIcon(whole, 16);
    ASSERT_TRUE(full16.has_value());

    // Every prefix, asked for either size: refused, or one of the intact images (a cut
    // inside the second image leaves the first one whole, and it is then the nearest).
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        for (int size : {32, 16}) {
            const auto s = gfx::decodeIcon(part, size);
            if (!s) continue;
            const gfx::Surface& intact = s->width() == 32 ? *full : *full16;
            ASSERT_EQ(s->size(), intact.size()) << cut;
            ASSERT_EQ(pixelsOf(*s), pixelsOf(intact)) << cut;
        }
    }
    // The last byte of the 16-pixel image missing: that entry is dropped, the other is used.
    const auto cut16 = gfx::decodeIcon(Bytes(whole.begin(), whole.end() - 1), 16);
    ASSERT_TRUE(cut16.has_value());
    EXPECT_EQ(cut16->width(), 32);

    // Directory entries that point outside the file, or a count larger than the directory.
    Bytes bad = whole;
    bad[6 + 12] = 0xF0;                              // offset of the first image far beyond the end
    bad[6 + 16 + 8] = 0xFF, bad[6 + 16 + 9] = 0xFF;  // size of the second one too
    EXPECT_FALSE(gfx::decodeIcon(bad, 32).has_value());
    bad = whole;
    bad[4] = 0xFF;
    EXPECT_FALSE(gfx::decodeIcon(bad, 32).has_value());
    EXPECT_FALSE(gfx::decodeIcon(Bytes{}, 32).has_value());
}

TEST(Icon102, HoldsTheRingsAtBothSizes)
{
    constexpr Pixel kDarkBlue = 0x000080, kBlue = 0x0000FF, kYellow = 0xFFFF00, kRed = 0xFF0000;
    const gfx::ResourceEntry* icon = gfx::findResource(102, gfx::ResourceType::Icon);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(gfx::findResource(102, gfx::ResourceType::Bitmap), nullptr);
    EXPECT_EQ(gfx::findResource(103, gfx::ResourceType::Icon), nullptr);

    for (int size : {32, 16}) {
        SCOPED_TRACE(size);
        const auto s = gfx::decodeIcon({icon->data, icon->size}, size);
        ASSERT_TRUE(s.has_value());
        ASSERT_EQ(s->size(), (gfx::Size{size, size}));
        EXPECT_EQ(s->at(0, 0), kDarkBlue);
        EXPECT_EQ(s->at(size - 1, size - 1), kDarkBlue);
        const int c = size / 2;
        EXPECT_EQ(s->at(c, c), kDarkBlue);
        // Distance from the edge of a pixel of each ring, on the middle row and column, from
        // all four sides.
        const int blue = size == 32 ? 2 : 1, yellow = size == 32 ? 5 : 2, red = size == 32 ? 8 : 4;
        for (auto [edge, colour] :
             {std::pair{blue, kBlue}, std::pair{yellow, kYellow}, std::pair{red, kRed}}) {
            SCOPED_TRACE(edge);
            EXPECT_EQ(s->at(edge, c), colour);
            EXPECT_EQ(s->at(size - 1 - edge, c), colour);
            EXPECT_EQ(s->at(c, edge), colour);
            EXPECT_EQ(s->at(c, size - 1 - edge), colour);
        }
    }
}

}  // namespace
