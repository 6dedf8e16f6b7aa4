// The same drawing done by cairo, as the yardstick for the screens' steps: paths on an 800x600
// RGB24 image surface with antialiasing off, filled, then outlined in black inside the box as our
// pens draw. Positions and colours come from a generator like the program's, so the work is
// alike; only the rasterizer differs.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kW = 800;
constexpr int kH = 600;
constexpr double kTwoPi = 6.283185307179586;

class Canvas {
public:
    Canvas()
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH)),
          cr_(cairo_create(surface_))
    {
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_paint(cr_);
    }
    ~Canvas()
    {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr() const { return cr_; }
    void flush() const { cairo_surface_flush(surface_); }

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

struct Rand15 {
    std::uint32_t state = 1;
    int operator()()
    {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
    int scaled(int n) { return (*this)() / (32767 / n); }
};

struct Rgb {
    double r, g, b;
};

Rgb randomColour(Rand15& rand)
{
    const int blue = rand.scaled(255) & 0xFF;
    const int green = rand.scaled(255) & 0xFF;
    const int red = rand.scaled(255) & 0xFF;
    return {red / 255.0, green / 255.0, blue / 255.0};
}

// A circle inscribed in the size x size box at (x, y), filled, with a pen-wide black ring inside
// the box: the stroke's centre line lies half a pen inside the rim.
void circle(cairo_t* cr, double x, double y, double size, double pen, const Rgb& fill)
{
    const double r = size / 2;
    cairo_new_path(cr);
    cairo_arc(cr, x + r, y + r, r - pen / 2, 0, kTwoPi);
    cairo_set_source_rgb(cr, fill.r, fill.g, fill.b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, pen);
    cairo_stroke(cr);
}

// 3500 bubbles, 11 pixels across with a 3-pixel outline, each drawn at its place and a screen
// height higher, falling 2 pixels a step and wrapping by 600.
void BM_CairoBubbleStep(benchmark::State& state)
{
    Canvas canvas;
    constexpr int kBubbles = 3500;
    struct Bubble {
        int x, y;
        Rgb colour;
    };
    static std::array<Bubble, kBubbles> bubbles;
    Rand15 rand;
    for (Bubble& b : bubbles) {
        b.x = rand.scaled(798);
        b.y = rand.scaled(600);
        b.colour = randomColour(rand);
    }
    int wrap = 0;
    for (auto _ : state) {
        if (++wrap >= 300) {
            wrap = 0;
            for (Bubble& b : bubbles) b.y -= 600;
        }
        for (Bubble& b : bubbles) {
            b.y += 2;
            circle(canvas.cr(), b.x, b.y, 11, 3, b.colour);
            circle(canvas.cr(), b.x, b.y - 600, 11, 3, b.colour);
        }
        canvas.flush();
    }
}
BENCHMARK(BM_CairoBubbleStep)->Unit(benchmark::kMicrosecond);

// Ten 100-pixel balls with a 3-pixel outline, moving and bouncing off the edges.
void BM_CairoTenBalls(benchmark::State& state)
{
    Canvas canvas;
    static constexpr Rgb kColours[10] = {{0, 0, 1},
                                         {1, 0, 0},
                                         {1, 1, 0},
                                         {50 / 255.0, 205 / 255.0, 50 / 255.0},
                                         {1, 0, 1},
                                         {244 / 255.0, 164 / 255.0, 96 / 255.0},
                                         {1, 20 / 255.0, 147 / 255.0},
                                         {0, 1, 1},
                                         {0, 191 / 255.0, 1},
                                         {1, 239 / 255.0, 213 / 255.0}};
    struct Ball {
        int x, y, dx, dy;
    };
    std::array<Ball, 10> balls{};
    for (int k = 0; k < 10; ++k) balls[k] = {50 + 65 * k, 55 + 45 * k, 3, 3};
    for (auto _ : state) {
        for (int k = 0; k < 10; ++k) {
            Ball& b = balls[k];
            b.x += b.dx;
            b.y += b.dy;
            if (b.x < 0 || b.x > kW - 100) b.dx = -b.dx;
            if (b.y < 0 || b.y > kH - 100) b.dy = -b.dy;
            circle(canvas.cr(), b.x, b.y, 100, 3, kColours[k]);
        }
        canvas.flush();
    }
}
BENCHMARK(BM_CairoTenBalls)->Unit(benchmark::kMicrosecond);

// 32 x 24 squares of 20 pixels at a 25-pixel pitch, each a random colour with a 1-pixel black
// outline.
void BM_CairoMosaic(benchmark::State& state)
{
    Canvas canvas;
    Rand15 rand;
    cairo_t* cr = canvas.cr();
    for (auto _ : state) {
        for (int y = 0; y < 600; y += 25) {
            for (int x = 5; x < 800; x += 25) {
                const Rgb c = randomColour(rand);
                cairo_new_path(cr);
                cairo_rectangle(cr, x + 0.5, y + 0.5, 19, 19);
                cairo_set_source_rgb(cr, c.r, c.g, c.b);
                cairo_fill_preserve(cr);
                cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            }
        }
        canvas.flush();
    }
}
BENCHMARK(BM_CairoMosaic)->Unit(benchmark::kMicrosecond);

}  // namespace
