// Scaling the program's 800x600 screen into a window's pixels, without a display: the whole
// picture at the factors of common desktops, and the search for the rows that changed.
#include <benchmark/benchmark.h>

#include <vector>

#include "gfx/pixels/scaler.h"

namespace {

gfx::Surface busyPicture()
{
    gfx::Surface s(800, 600, gfx::PixelFormat::Xrgb32);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x)
            s.set(x, y,
                  static_cast<gfx::Pixel>(x * 2654435761u + static_cast<unsigned>(y)) & 0xFFFFFF);
    }
    return s;
}

// Arguments: the target's width and height.
void BM_ScaleWholePicture(benchmark::State& state)
{
    const gfx::Size target{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    const gfx::Surface picture = busyPicture();
    std::vector<gfx::Pixel> pixels(static_cast<std::size_t>(target.width) *
                                   static_cast<std::size_t>(target.height));
    const gfx::PixelTarget out{reinterpret_cast<std::uint8_t*>(pixels.data()),
                               static_cast<std::size_t>(target.width) * sizeof(gfx::Pixel), target};
    gfx::Scaler scaler;
    scaler.setGeometry(picture.size(), target, gfx::fitRect(picture.size(), target));
    for (auto _ : state) {
        scaler.scaleRows(picture, 0, 600, out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScaleWholePicture)
    ->Args({800, 600})
    ->Args({1600, 1200})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Args({3840, 2160});

// A change in one row in the middle: the rows compared from both ends.
void BM_ChangedRows(benchmark::State& state)
{
    const gfx::Surface before = busyPicture();
    gfx::Surface after = before;
    after.set(400, 300, 0x00FFFFFF);
    for (auto _ : state) benchmark::DoNotOptimize(gfx::changedRows(after, before));
}
BENCHMARK(BM_ChangedRows);

}  // namespace
