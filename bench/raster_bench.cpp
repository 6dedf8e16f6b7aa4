// The primitives at the sizes the screens use, on an 800x600 target.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "gfx/framework/types.h"  // POINT, for lists of places
#include "gfx/pixels/raster.h"

namespace {

using namespace gfx;

constexpr int kScreenW = 800;
constexpr int kScreenH = 600;
constexpr Rect kScreen{0, 0, kScreenW, kScreenH};

// Scattered positions, some partly off the screen, as the screens draw them.
std::array<POINT, 1024> positions(int margin)
{
    // The seed is fixed, so each run draws the same 1024 places in the same order and its figures
    // can be compared with another run's.
    std::array<POINT, 1024> out{};
    std::uint32_t state = 12345;
    auto next = [&] {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on; bits 16 to 30 of
        // the state become a number from 0 to 32767.
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    };
    for (auto& p : out) {
        // A margin of 100 gives x from -50 to 849 and y from -50 to 649: a shape of that size
        // hangs over the left or top edge by at most half, but can lie wholly past the right or
        // bottom one.
        p.x = next() % (kScreenW + margin) - margin / 2;
        p.y = next() % (kScreenH + margin) - margin / 2;
    }
    return out;
}

// Scattered: the target is mostly out of the caches, as on the screen. Fixed: one position,
// the target in cache, so the time is the rasterizer's own work.
enum class Where { Scattered, Fixed };

POINT nextPosition(const std::array<POINT, 1024>& at, std::size_t& i, Where where)
{
    // The index moves on only for scattered draws and wraps after 1024. The fixed place keeps even
    // a 100-pixel shape, ending at (400, 300), clear of the edges.
    return where == Where::Fixed ? POINT{300, 200} : at[i++ % at.size()];
}

void ellipseOfSize(benchmark::State& state, int size, int pen, Where where)
{
    Surface screen(kScreenW, kScreenH, PixelFormat::Xrgb32);
    // One rasterizer serves the whole loop, so a shape it keeps from one draw can serve the next;
    // only the position changes here.
    Rasterizer r;
    const auto at = positions(size);
    const PenSpec p{0, pen, false};
    const BrushSpec b{0x00FF8040, false};
    std::size_t i = 0;
    for (auto _ : state) {
        const POINT o = nextPosition(at, i, where);
        r.ellipse(screen, kScreen, {o.x, o.y, o.x + size, o.y + size}, p, b);
        // Makes the compiler assume the pixels are read, so the drawing cannot be dropped as
        // unused.
        benchmark::ClobberMemory();
    }
}

void BM_RasterEllipse11Pen3(benchmark::State& state)
{
    ellipseOfSize(state, 11, 3, Where::Scattered);
}
void BM_RasterEllipse11Pen3Fixed(benchmark::State& state)
{
    ellipseOfSize(state, 11, 3, Where::Fixed);
}
void BM_RasterEllipse100Pen3(benchmark::State& state)
{
    ellipseOfSize(state, 100, 3, Where::Scattered);
}
void BM_RasterEllipse100Pen3Fixed(benchmark::State& state)
{
    ellipseOfSize(state, 100, 3, Where::Fixed);
}

// Every draw a size the rasterizer has not kept: the cost of computing a shape.
void BM_RasterEllipse100Pen3NewSize(benchmark::State& state)
{
    Surface screen(kScreenW, kScreenH, PixelFormat::Xrgb32);
    Rasterizer r;
    int k = 0;
    for (auto _ : state) {
        // Sizes cycle from 80 to 119, so one returns only after 39 others; the measurement relies
        // on its shape no longer being kept by then.
        const int size = 80 + k++ % 40;
        r.ellipse(screen, kScreen, {100, 100, 100 + size, 100 + size}, PenSpec{0, 3, false},
                  BrushSpec{0x00FF8040, false});
        benchmark::ClobberMemory();
    }
}

void rectangle20(benchmark::State& state, Where where)
{
    Surface screen(kScreenW, kScreenH, PixelFormat::Xrgb32);
    Rasterizer r;
    const auto at = positions(20);
    std::size_t i = 0;
    for (auto _ : state) {
        const POINT o = nextPosition(at, i, where);
        r.rectangle(screen, kScreen, {o.x, o.y, o.x + 20, o.y + 20}, PenSpec{0, 1, false},
                    BrushSpec{0x00336699, false});
        benchmark::ClobberMemory();
    }
}

void BM_RasterRectangle20Pen1(benchmark::State& state) { rectangle20(state, Where::Scattered); }
void BM_RasterRectangle20Pen1Fixed(benchmark::State& state) { rectangle20(state, Where::Fixed); }

// The first factor is widened to size_t, so the whole product is computed in that type: 800 * 600
// * 4 = 1,920,000 bytes.
constexpr std::size_t kScreenBytes = std::size_t{kScreenW} * kScreenH * 4;

void BM_RasterBlitCopy800x600(benchmark::State& state)
{
    Surface dst(kScreenW, kScreenH, PixelFormat::Xrgb32);
    Surface src(kScreenW, kScreenH, PixelFormat::Xrgb32);
    src.fill(0x00123456);
    Rasterizer r;
    for (auto _ : state) {
        r.blit(dst, kScreen, 0, 0, kScreenW, kScreenH, src, 0, 0, RasterOp::Copy, {});
        benchmark::ClobberMemory();
    }
    // Total bytes over all iterations, from which the library reports a rate comparable with the
    // memcpy's.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kScreenBytes));
}

// The reference for the copy: the same bytes with one memcpy.
void BM_RasterMemcpy800x600(benchmark::State& state)
{
    std::vector<std::uint8_t> dst(kScreenBytes);
    std::vector<std::uint8_t> src(kScreenBytes, 0x56);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kScreenBytes);
        // Lets the buffer's address escape, so that the clobber below covers its bytes and the
        // memcpy has to be made.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kScreenBytes));
}

// A sprite drawn with white left transparent: the mask from the picture, then XOR, AND with
// the mask, XOR.
void BM_RasterMaskedDraw150(benchmark::State& state)
{
    Surface screen(kScreenW, kScreenH, PixelFormat::Xrgb32);
    screen.fill(0x00204060);
    Surface pic(150, 150, PixelFormat::Xrgb32);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 150; ++x) {
            const int dx = x - 75, dy = y - 75;
            // A disc of radius 70 on white. Its blue byte grows with x, from 0x56 at x = 6 to 0xE0
            // at x = 144, never carrying into green.
            pic.set(
                x, y,
                dx * dx + dy * dy < 70 * 70 ? 0x0030A050u + static_cast<Pixel>(x) : 0x00FFFFFFu);
        }
    Rasterizer r;
    const auto at = positions(150);
    const BlitColours toScreen{0, 0x00FFFFFF, 0};
    std::size_t i = 0;
    for (auto _ : state) {
        const POINT o = at[i++ % at.size()];
        // Created inside the timed loop, so the cost of a temporary mask counts in every draw.
        Surface mask(150, 150, PixelFormat::Mono1);
        r.blit(mask, mask.bounds(), 0, 0, 150, 150, pic, 0, 0, RasterOp::Copy,
               BlitColours{0x00FFFFFF, 0, 0});
        // The order matters. Under white, 0x00204060 XOR 0x00FFFFFF gives 0x00DFBF9F, the AND
        // keeps it and the second XOR restores 0x00204060; inside the disc the AND leaves 0, so
        // the last XOR puts down the picture's own colour.
        r.blit(screen, kScreen, o.x, o.y, 150, 150, pic, 0, 0, RasterOp::Xor, toScreen);
        r.blit(screen, kScreen, o.x, o.y, 150, 150, mask, 0, 0, RasterOp::And, toScreen);
        r.blit(screen, kScreen, o.x, o.y, 150, 150, pic, 0, 0, RasterOp::Xor, toScreen);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_RasterEllipse11Pen3);
BENCHMARK(BM_RasterEllipse11Pen3Fixed);
BENCHMARK(BM_RasterEllipse100Pen3);
BENCHMARK(BM_RasterEllipse100Pen3Fixed);
BENCHMARK(BM_RasterEllipse100Pen3NewSize);
BENCHMARK(BM_RasterRectangle20Pen1);
BENCHMARK(BM_RasterRectangle20Pen1Fixed);
BENCHMARK(BM_RasterBlitCopy800x600);
BENCHMARK(BM_RasterMemcpy800x600);
BENCHMARK(BM_RasterMaskedDraw150);

}  // namespace
