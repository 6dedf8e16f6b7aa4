// The thirteen sprite pictures as committed in res/: what the sprite code and screen 5 rely on.
// The files are read straight from the source tree, so a remade picture is checked before it
// is embedded.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#ifndef VELLORAN_RES_DIR
#error "VELLORAN_RES_DIR must name the res folder"
#endif

namespace {

// Each row drives both tests: the id finds the file through the manifest, and the size is checked
// against the header before the pixel arithmetic uses it.
struct PictureRow {
    int id;
    int width;
    int height;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of PictureRow;
// without it a failure prints the row as raw bytes.
void PrintTo(const PictureRow& row, std::ostream* os)
{
    *os << "bitmap " << row.id << " " << row.width << "x" << row.height;
}

// The ids must stay unique because the test names are built from them. A row removed without
// lowering the 13 would leave a zero-filled entry, which would run as bitmap 0.
constexpr std::array<PictureRow, 13> kPictures{{
    {109, 122, 105},
    {110, 91, 98},
    {111, 186, 82},
    {112, 101, 102},
    {113, 144, 148},
    {114, 107, 137},
    {115, 119, 116},
    {116, 128, 134},
    {117, 129, 108},
    {118, 109, 111},
    {119, 104, 115},
    {120, 114, 112},
    {121, 108, 102},
}};

// A plant pixel brighter than this in any channel could pass for the white key by eye, or
// turn into it under a display's colour conversion.
constexpr int kPlantMax = 235;

const std::string kResDir = VELLORAN_RES_DIR;

// A missing file gives an empty vector rather than an error, so callers must check the size before
// they read at fixed offsets.
std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The stream buffer iterators take every byte as it is; formatted reading would skip bytes
    // that look like white space.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file that the manifest embeds as bitmap `id`, if it lists one.
std::optional<std::string> manifestBitmap(int id)
{
    // A manifest that cannot be opened ends the loop at once and looks the same as one that does
    // not list the id.
    std::ifstream in(kResDir + "/manifest.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int lineId = 0;
        std::string type, file;
        // Fields are split at white space, so a file name with a space would be cut short. A line
        // that does not start with a number fails the first read and is passed over, and the first
        // matching line wins.
        if (fields >> lineId >> type >> file && lineId == id && type == "BITMAP") return file;
    }
    return std::nullopt;
}

// Little-endian read without a bounds check: at + 3 must lie inside d. The bytes 40, 0, 0, 0 give
// 40. The casts come before the shifts because a byte of 128 or more, promoted to int, would reach
// the sign bit at << 24.
std::uint32_t u32(const std::vector<std::uint8_t>& d, std::size_t at)
{
    return std::uint32_t(d[at]) | std::uint32_t(d[at + 1]) << 8 | std::uint32_t(d[at + 2]) << 16 |
           std::uint32_t(d[at + 3]) << 24;
}
// Same bits read as signed, so a stored 0xFFFFFF97 comes out as -105 and a top-down height fails
// the comparison with the table.
std::int32_t i32(const std::vector<std::uint8_t>& d, std::size_t at)
{
    return static_cast<std::int32_t>(u32(d, at));
}
std::uint16_t u16(const std::vector<std::uint8_t>& d, std::size_t at)
{
    return static_cast<std::uint16_t>(d[at] | d[at + 1] << 8);
}

// The channels are ints so that a failure message prints them as numbers, not as characters.
struct Rgb {
    int r, g, b;
    bool white() const { return r == 255 && g == 255 && b == 255; }
    int brightest() const { return std::max({r, g, b}); }
};

// An 8-bit palette picture, rows kept in file order (bottom row first).
struct Picture {
    int width = 0, height = 0;
    std::array<Rgb, 256> palette{};
    std::vector<std::uint8_t> index;
    Rgb at(int x, int y) const
    {  // y = 0 is the top row
        // Rows are stored without padding, so the factor is the width, not the file's stride. In a
        // 122x105 picture (0, 0) reads index 104 * 122 = 12688, the start of the last stored row.
        // Neither coordinate is checked.
        return palette[index[std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)]];
    }
};

class PicturesTest : public ::testing::TestWithParam<PictureRow> {};

TEST_P(PicturesTest, IsAnUncompressedBottomUp8BitBitmapOfItsSize)
{
    const PictureRow row = GetParam();
    const auto file = manifestBitmap(row.id);
    ASSERT_TRUE(file) << "manifest lists no bitmap " << row.id;
    const auto d = readFile(kResDir + "/" + *file);
    // 14 bytes of file header, 40 of info header and 256 palette entries of 4 bytes make 1078.
    // This must stop the test, since the reads below use fixed offsets.
    ASSERT_GE(d.size(), 14u + 40u + 1024u) << *file;

    EXPECT_EQ(d[0], 'B');
    EXPECT_EQ(d[1], 'M');
    EXPECT_EQ(u32(d, 14), 40u) << "info header size";
    EXPECT_EQ(i32(d, 18), row.width);
    EXPECT_EQ(i32(d, 22), row.height) << "a negative height would be a top-down bitmap";
    EXPECT_EQ(u16(d, 26), 1u) << "planes";
    EXPECT_EQ(u16(d, 28), 8u) << "bits per pixel";
    EXPECT_EQ(u32(d, 30), 0u) << "compression";
    // In an 8-bit bitmap a count of 0 stands for the full 256 entries, so both values describe the
    // same palette.
    const std::uint32_t used = u32(d, 46);
    EXPECT_TRUE(used == 256u || used == 0u) << "palette entries " << used;

    const std::uint32_t offset = u32(d, 10);
    EXPECT_GE(offset, 14u + 40u + 1024u) << "pixels start inside the palette";
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 122 gives 124, while 128 stays
    // 128.
    const std::size_t stride = (std::size_t(row.width) + 3) & ~std::size_t(3);
    EXPECT_GE(d.size(), offset + stride * std::size_t(row.height)) << "pixel rows cut short";
}

TEST_P(PicturesTest, WhiteSurroundsAPlantWithNoColourNearWhite)
{
    const PictureRow row = GetParam();
    const auto file = manifestBitmap(row.id);
    ASSERT_TRUE(file);
    const auto d = readFile(kResDir + "/" + *file);
    ASSERT_GE(d.size(), 14u + 40u + 1024u);
    // The header facts are asserted again because either test can run alone, and the decoding
    // below would read wrong pixels if one of them did not hold.
    ASSERT_EQ(i32(d, 18), row.width);
    ASSERT_EQ(i32(d, 22), row.height);
    ASSERT_EQ(u16(d, 28), 8u);

    Picture pic;
    pic.width = row.width;
    pic.height = row.height;
    for (std::size_t i = 0; i < 256; ++i) {
        const std::size_t at = 54 + 4 * i;  // blue, green, red, reserved
        pic.palette[i] = {d[at + 2], d[at + 1], d[at]};
    }
    const std::size_t offset = u32(d, 10);
    const std::size_t stride = (std::size_t(row.width) + 3) & ~std::size_t(3);
    ASSERT_GE(d.size(), offset + stride * std::size_t(row.height));
    for (int y = 0; y < row.height; ++y) {
        // Copies the width and leaves the padding behind: a row 119 wide takes 120 bytes in the
        // file, and its last byte is dropped.
        const auto first = d.begin() + std::ptrdiff_t(offset + std::size_t(y) * stride);
        pic.index.insert(pic.index.end(), first, first + row.width);
    }

    const int right = row.width - 1, bottom = row.height - 1;
    EXPECT_TRUE(pic.at(0, 0).white()) << "top left";
    EXPECT_TRUE(pic.at(right, 0).white()) << "top right";
    EXPECT_TRUE(pic.at(0, bottom).white()) << "bottom left";
    EXPECT_TRUE(pic.at(right, bottom).white()) << "bottom right";

    int plant = 0, nearWhite = 0;
    std::string firstNearWhite;
    for (int y = 0; y < row.height; ++y) {
        for (int x = 0; x < row.width; ++x) {
            const Rgb c = pic.at(x, y);
            if (c.white()) continue;
            ++plant;
            // The count goes up only for a colour that is too bright, and the old value 0 picks
            // out the first one for the message. (236, 10, 10) counts, (235, 235, 235) does not,
            // and (255, 255, 254) counts because it is not the exact key.
            if (c.brightest() > kPlantMax && nearWhite++ == 0) {
                std::ostringstream where;
                where << '(' << x << ',' << y << ") = " << c.r << ',' << c.g << ',' << c.b;
                firstNearWhite = where.str();
            }
        }
    }
    EXPECT_EQ(nearWhite, 0) << "plant pixels near white, first at " << firstNearWhite;
    // A picture that is (nearly) all key would draw nothing on screen.
    EXPECT_GT(plant, row.width * row.height / 10) << "plant pixels";
}

INSTANTIATE_TEST_SUITE_P(Sprites, PicturesTest, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<PictureRow>& info) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // and they must differ within the suite.
                             return "Bitmap" + std::to_string(info.param.id);
                         });

}  // namespace
