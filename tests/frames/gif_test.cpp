// The paced show from velloran-frames: pictures after T seconds, and the animated GIF read back
// with giflib, frame by frame, against those pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <gif_lib.h>

#include "frames_run.h"

namespace fs = std::filesystem;
using namespace frames_test;

namespace {

class FramesPaced : public InFreshDir<> {
protected:
    // Runs the tool and returns the file it wrote.
    std::string write(const std::string& name, std::vector<std::string> args)
    {
        const fs::path out = dir / name;
        args.insert(args.begin(), {name.ends_with(".gif") ? "--gif" : "--out", out.string()});
        const Outcome o = frames(args);
        EXPECT_EQ(o.status, 0) << o.err;
        return slurp(out);
    }
};

// --- pictures after T seconds ---

struct PacedCase {
    const char* what;
    int screen;
    const char* seconds;
    const char* speed;
    int passes;  // what the pace gives in that time
    // Also shows that one pass less, or more, is another picture (where that is cheap and
    // true: screen 2 draws on one pass in 51).
    bool lessDiffers;
    bool moreDiffers;
};

class FramesPacedShot : public FramesPaced, public ::testing::WithParamInterface<PacedCase> {};

TEST_P(FramesPacedShot, IsThePictureAfterThePassesThePaceGives)
{
    const PacedCase& c = GetParam();
    const std::string screen = std::to_string(c.screen);
    const std::string paced = write(
        "paced.png", {"--screen", screen, "--paced", "--seconds", c.seconds, "--speed", c.speed});
    const std::string counted =
        write("counted.png", {"--screen", screen, "--passes", std::to_string(c.passes)});
    ASSERT_FALSE(paced.empty());
    EXPECT_TRUE(paced == counted) << "not the picture after " << c.passes << " passes";
    for (const auto& [check, other] :
         {std::pair{c.lessDiffers, c.passes - 1}, std::pair{c.moreDiffers, c.passes + 1}})
        if (check) {
            EXPECT_TRUE(paced !=
                        write("other.png", {"--screen", screen, "--passes", std::to_string(other)}))
                << other << " passes give the same picture: a weak case";
        }
}

// By T seconds a screen paced at R passes a second has run R x T of them; the screens that
// pace themselves have run what their sleeps allow.
INSTANTIATE_TEST_SUITE_P(
    Table, FramesPacedShot,
    ::testing::Values(PacedCase{"BubbleRainTenSeconds", 4, "10", "1", 300, false, false},
                      PacedCase{"BubbleRainTwiceAsFast", 4, "1", "2", 60, true, true},
                      PacedCase{"BubbleRainAtATenth", 4, "10", "0.1", 30, true, true},
                      // 2,000 a second, counted from the greeting's close.
                      PacedCase{"OrbitsHalfASecond", 0, "0.5", "1", 1000, true, true},
                      // 12,750 a second, 12.75 in each millisecond.
                      PacedCase{"TwoBallsOneSecond", 2, "1", "1", 12750, true, false},
                      PacedCase{"TenBallsOneSecond", 6, "1", "1", 80, true, true},
                      // A sleep of a second before each step: the second step is drawn at 2 s,
                      // so 2.5 s shows two.
                      PacedCase{"MosaicBySleeps", 7, "2.5", "1", 2, true, true}),
    [](const auto& info) { return std::string(info.param.what); });

// --- the animation ---

struct Frame {
    int delayCs = 0;
    std::vector<std::uint32_t> rgb;  // the whole picture as shown, 0xRRGGBB
};

struct Animation {
    int width = 0;
    int height = 0;
    bool loopsForEver = false;
    std::vector<Frame> frames;
};

struct ReadState {
    const std::string* bytes;
    std::size_t at = 0;
};

int readBytes(GifFileType* gif, GifByteType* out, int n)
{
    auto* s = static_cast<ReadState*>(gif->UserData);
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(n), s->bytes->size() - s->at);
    std::copy_n(s->bytes->data() + s->at, count, out);
    s->at += count;
    return static_cast<int>(count);
}

// Decodes every frame with giflib and lays each over the one before, as a viewer shows them.
std::optional<Animation> readGif(const std::string& bytes)
{
    ReadState state{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&state, readBytes, &error);
    if (!gif) return std::nullopt;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return std::nullopt;
    }
    Animation a;
    a.width = gif->SWidth;
    a.height = gif->SHeight;
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(a.width) *
                                      static_cast<std::size_t>(a.height));
    bool ok = true;
    for (int i = 0; i < gif->ImageCount && ok; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = image.ExtensionBlocks[e];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::string(reinterpret_cast<const char*>(b.Bytes), 11) == "NETSCAPE2.0" &&
                e + 1 < image.ExtensionBlockCount) {
                const ExtensionBlock& sub = image.ExtensionBlocks[e + 1];
                a.loopsForEver = sub.ByteCount == 3 && sub.Bytes[0] == 1 && sub.Bytes[1] == 0 &&
                                 sub.Bytes[2] == 0;
            }
        }
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        const GifImageDesc& d = image.ImageDesc;
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        ok = map && d.Left + d.Width <= a.width && d.Top + d.Height <= a.height;
        for (int y = 0; ok && y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                if (index == control.TransparentColor) continue;
                if (index >= map->ColorCount) ok = false;
                const GifColorType c = map->Colors[index];
                canvas[static_cast<std::size_t>(d.Top + y) * static_cast<std::size_t>(a.width) +
                       static_cast<std::size_t>(d.Left + x)] =
                    std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue;
            }
        }
        a.frames.push_back({control.DelayTime, canvas});
    }
    DGifCloseFile(gif, &error);
    if (!ok) return std::nullopt;
    return a;
}

// The largest difference of one colour channel, and the mean over all channels.
struct Difference {
    int largest = 0;
    double mean = 0;
};

Difference compare(const std::vector<std::uint32_t>& shown, const Png& png)
{
    Difference d;
    long total = 0;
    for (int y = 0; y < png.height; ++y) {
        for (int x = 0; x < png.width; ++x) {
            const std::uint32_t a =
                shown[static_cast<std::size_t>(y) * static_cast<std::size_t>(png.width) +
                      static_cast<std::size_t>(x)];
            const std::uint32_t b = png.at(x, y);
            for (const int shift : {16, 8, 0}) {
                const int e = std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                       static_cast<int>((b >> shift) & 0xFF));
                d.largest = std::max(d.largest, e);
                total += e;
            }
        }
    }
    d.mean = static_cast<double>(total) / (3.0 * png.width * png.height);
    return d;
}

TEST_F(FramesPaced, GifHasTTimesFFramesOfItsSizeLoopsAndEveryFrameDecodes)
{
    const auto gif = readGif(
        write("rain.gif", {"--screen", "4", "--seconds", "1.2", "--fps", "5", "--scale", "0.5"}));
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->width, 400);
    EXPECT_EQ(gif->height, 300);
    EXPECT_TRUE(gif->loopsForEver);
    ASSERT_EQ(gif->frames.size(), 6u);
    for (const Frame& f : gif->frames) EXPECT_EQ(f.delayCs, 20);
    // The rain falls: no two frames alike.
    for (std::size_t i = 1; i < gif->frames.size(); ++i)
        EXPECT_NE(gif->frames[i].rgb, gif->frames[i - 1].rgb) << i;
}

TEST_F(FramesPaced, GifDelaysAddUpToTheLengthAtAnyRate)
{
    // 30 frames a second: 3.33 hundredths a frame, given as 3 and 4 so the whole stays 1 s.
    const auto gif = readGif(
        write("fast.gif", {"--screen", "2", "--seconds", "1", "--fps", "30", "--scale", "0.1"}));
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->frames.size(), 30u);
    int total = 0;
    for (const Frame& f : gif->frames) {
        EXPECT_GE(f.delayCs, 3);
        EXPECT_LE(f.delayCs, 4);
        total += f.delayCs;
    }
    EXPECT_EQ(total, 100);
}

// Each colour of the picture shown as one colour throughout the frame: none drifts apart
// where a frame left it as shown before and drew it anew beside.
std::size_t coloursShownTwoWays(const std::vector<std::uint32_t>& shown, const Png& png)
{
    std::unordered_map<std::uint32_t, std::uint32_t> as;
    std::size_t twoWays = 0;
    for (int y = 0; y < png.height; ++y) {
        for (int x = 0; x < png.width; ++x) {
            const std::uint32_t s =
                shown[static_cast<std::size_t>(y) * static_cast<std::size_t>(png.width) +
                      static_cast<std::size_t>(x)];
            const auto [at, added] = as.try_emplace(png.at(x, y), s);
            if (!added && at->second != s) {
                ++twoWays;
                at->second = s;  // counted once for each change of shade
            }
        }
    }
    return twoWays;
}

struct FrameCase {
    const char* what;
    int screen;
    int fps;           // of 12 frames
    int largestError;  // what the 255-colour palette may change in a channel
    double meanError;
};

class FramesGifFrame : public FramesPaced, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FramesGifFrame, EachIsThePacedPictureOfItsMoment)
{
    const FrameCase& c = GetParam();
    const std::string screen = std::to_string(c.screen);
    char length[16];
    std::snprintf(length, sizeof length, "%.2f", 12.0 / c.fps);
    const auto gif = readGif(write(
        "show.gif", {"--screen", screen, "--seconds", length, "--fps", std::to_string(c.fps)}));
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->frames.size(), 12u);
    std::optional<Png> first;
    for (std::size_t k = 1; k <= gif->frames.size(); ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        char seconds[16];
        std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(k) / c.fps);
        const auto png = decodePng(write("moment.png", {"--screen", screen, "--seconds", seconds}));
        ASSERT_TRUE(png);
        const std::vector<std::uint32_t>& shown = gif->frames[k - 1].rgb;
        const Difference d = compare(shown, *png);
        EXPECT_LE(d.largest, c.largestError);
        EXPECT_LE(d.mean, c.meanError);
        EXPECT_EQ(coloursShownTwoWays(shown, *png), 0u);
        if (!first) first = png;
    }
    // Another moment is another picture: the comparison tells them apart.
    EXPECT_GT(compare(gif->frames.back().rgb, *first).mean, c.meanError);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FramesGifFrame,
    ::testing::Values(
        // Red, blue and black come through exactly.
        FrameCase{"TwoBallsExactly", 2, 4, 0, 0},
        // 3,500 bubbles in some 3,000 colours, falling a few pixels a frame: most of each
        // bubble stays as shown, its rims are drawn anew.
        FrameCase{"BubblesInOnePalette", 4, 25, 48, 1.5},
        // 768 random colours a second in 255: close, and far from the second before.
        FrameCase{"MosaicWithinThePalette", 7, 4, 64, 8.0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(FramesPaced, GifSheetIsFourByTwoCells)
{
    const auto gif = readGif(
        write("sheet.gif", {"--sheet", "--seconds", "0.4", "--fps", "5", "--scale", "0.25"}));
    ASSERT_TRUE(gif);
    // Four cells of 200x150 across, two down, each with its label, in 6-pixel gutters.
    EXPECT_EQ(gif->width, 4 * 200 + 5 * 6);
    EXPECT_EQ(gif->height, 2 * (150 + 24) + 3 * 6);
    EXPECT_EQ(gif->frames.size(), 2u);
    EXPECT_TRUE(gif->loopsForEver);
}

// --- the README's animation ---

struct Summary {
    int width = 0;
    int height = 0;
    int frames = 0;
    int totalCs = 0;
    bool loopsForEver = false;
};

// Walks the records without decoding the pictures: the README's file is large.
std::optional<Summary> summarise(const std::string& bytes)
{
    ReadState state{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&state, readBytes, &error);
    if (!gif) return std::nullopt;
    Summary s;
    s.width = gif->SWidth;
    s.height = gif->SHeight;
    bool ok = true;
    bool loopNext = false;
    for (GifRecordType type = UNDEFINED_RECORD_TYPE; ok && type != TERMINATE_RECORD_TYPE;) {
        ok = DGifGetRecordType(gif, &type) == GIF_OK;
        if (!ok) break;
        if (type == IMAGE_DESC_RECORD_TYPE) {
            int codeSize = 0;
            GifByteType* block = nullptr;
            ok = DGifGetImageDesc(gif) == GIF_OK && DGifGetCode(gif, &codeSize, &block) == GIF_OK;
            while (ok && block) ok = DGifGetCodeNext(gif, &block) == GIF_OK;
            ++s.frames;
        } else if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            ok = DGifGetExtension(gif, &code, &block) == GIF_OK;
            for (bool first = true; ok && block; first = false) {
                if (code == GRAPHICS_EXT_FUNC_CODE && first && block[0] >= 4)
                    s.totalCs += block[2] | block[3] << 8;
                if (code == APPLICATION_EXT_FUNC_CODE && first)
                    loopNext = block[0] == 11 &&
                               std::string(reinterpret_cast<char*>(block + 1), 11) == "NETSCAPE2.0";
                else if (code == APPLICATION_EXT_FUNC_CODE && loopNext)
                    s.loopsForEver =
                        block[0] == 3 && block[1] == 1 && block[2] == 0 && block[3] == 0;
                ok = DGifGetExtensionNext(gif, &block) == GIF_OK;
            }
        }
    }
    DGifCloseFile(gif, &error);
    if (!ok) return std::nullopt;
    return s;
}

TEST(ReadmeAnimation, IsTheSheetAtHalfSizeForEightToTwelveSecondsLoopingInSixMegabytes)
{
    const fs::path file = fs::path(VELLORAN_SOURCE_DIR) / "docs/screens.gif";
    const std::string bytes = slurp(file);
    EXPECT_LE(bytes.size(), 6u * 1024 * 1024);
    const auto s = summarise(bytes);
    ASSERT_TRUE(s) << file;
    EXPECT_EQ(s->width, 4 * 400 + 5 * 6);
    EXPECT_EQ(s->height, 2 * (300 + 24) + 3 * 6);
    EXPECT_GE(s->totalCs, 800);
    EXPECT_LE(s->totalCs, 1200);
    EXPECT_GT(s->frames, 1);
    EXPECT_TRUE(s->loopsForEver);
}

}  // namespace
