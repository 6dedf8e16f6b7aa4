// Screen 5 through the real program: each step adds the picture that the random draws pick, at
// the place they pick, white left out, on a canvas that starts black; compared pixel for pixel
// with a canvas composed here from the same draws.
#include <gtest/gtest.h>

#include <vector>

#include "program_run.h"

namespace {

constexpr int kW = 800;
constexpr int kH = 600;
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Picture {
    int w = 0;
    int h = 0;
    std::vector<COLORREF> pixels;
};

// The thirteen pictures, read straight from the resources.
const std::vector<Picture>& pictures()
{
    static const std::vector<Picture> all = [] {
        std::vector<Picture> out;
        for (int k = 0; k < 13; ++k) {
            CBitmap bitmap;
            bitmap.LoadBitmap(static_cast<UINT>(109 + k));
            BITMAP bm;
            bitmap.GetBitmap(&bm);
            Picture p;
            p.w = bm.bmWidth;
            p.h = bm.bmHeight;
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            CBitmap* old = dc.SelectObject(&bitmap);
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x) p.pixels.push_back(dc.GetPixel(x, y));
            dc.SelectObject(old);
            out.push_back(std::move(p));
        }
        return out;
    }();
    return all;
}

struct Draw {
    int raw;  // RandomScaled(13) before the index is limited
    int index;
    int x;
    int y;
};

// The three draws of one step, replayed on the runtime's generator.
Draw nextDraw()
{
    Draw d;
    d.raw = crt::rand() / (32767 / 13);
    d.index = d.raw > 12 ? 12 : d.raw;
    d.x = crt::rand() / (32767 / kW) - 30;
    d.y = crt::rand() / (32767 / kH) - 30;
    return d;
}

class Canvas {
public:
    Canvas() : pixels_(kW * kH, RGB(0, 0, 0)), covered_(kW * kH, 0) {}

    void add(const Draw& d)
    {
        const Picture& p = pictures()[static_cast<std::size_t>(d.index)];
        for (int py = 0; py < p.h; ++py) {
            for (int px = 0; px < p.w; ++px) {
                const int x = d.x + px;
                const int y = d.y + py;
                const COLORREF c = p.pixels[static_cast<std::size_t>(py * p.w + px)];
                if (x < 0 || y < 0 || x >= kW || y >= kH || c == kWhite) continue;
                const std::size_t at = static_cast<std::size_t>(y * kW + x);
                if (covered_[at]++ == 1) ++overlaps_;
                pixels_[at] = c;
            }
        }
    }
    // Pixels that differ between the screen and this canvas.
    int differences(const ProgramRun& run) const
    {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (run.screenAt(x, y) != pixels_[static_cast<std::size_t>(y * kW + x)]) ++n;
        return n;
    }
    [[nodiscard]] int overlaps() const { return overlaps_; }

private:
    std::vector<COLORREF> pixels_;
    std::vector<int> covered_;
    int overlaps_ = 0;
};

// The draws of the first `n` steps after seeding, replayed before the program runs: the replay
// shares the program's generator.
std::vector<Draw> drawsOf(unsigned seed, int n)
{
    crt::srand(seed);
    std::vector<Draw> draws;
    for (int i = 0; i < n; ++i) draws.push_back(nextDraw());
    return draws;
}

// Brings screen 5 up with the generator seeded as given, and checks the screen after each of
// the listed steps.
void checkSteps(unsigned seed, const std::vector<int>& steps)
{
    const std::vector<Draw> draws = drawsOf(seed, steps.back());
    ProgramRun run;
    Canvas canvas;
    int drawn = 0;
    std::vector<int> checked;
    run.onGreeting(5, [&](std::uint64_t at) {
        crt::srand(seed);
        for (int step : steps) {
            run.display.afterPass(at + static_cast<std::uint64_t>(step), [&, step] {
                while (drawn < step) canvas.add(draws[static_cast<std::size_t>(drawn++)]);
                EXPECT_EQ(canvas.differences(run), 0) << "after step " << step;
                checked.push_back(step);
            });
        }
        run.display.afterPass(at + static_cast<std::uint64_t>(steps.back()),
                              [&] { run.display.inputNow(ProgramRun::key(VK_ESCAPE)); });
    });
    (void)run.run();
    EXPECT_EQ(checked, steps);
    if (steps.back() >= 30) {
        EXPECT_GT(canvas.overlaps(), 0);  // the pile really overlaps
    }
}

TEST(SpritesScreen, EachStepAddsThePickedPictureOnTopOfABlackCanvas)
{
    checkSteps(1, {1, 2, 3, 40});
}

TEST(SpritesScreen, AnIndexOfThirteenDrawsTheLastPicture)
{
    // A seed whose first draw is one of the eight highest values, which scale to 13.
    unsigned seed = 0;
    for (;; ++seed) {
        crt::srand(seed);
        if (crt::rand() >= 13 * (32767 / 13)) break;
    }
    ASSERT_EQ(drawsOf(seed, 1)[0].raw, 13);
    checkSteps(seed, {1, 2});
}

TEST(SpritesScreen, ASwitchAwayAndBackStartsAgainFromBlack)
{
    ProgramRun run;
    const unsigned seed = 7;
    const Draw first = drawsOf(seed, 1)[0];
    int differencesBefore = -1;
    int differencesAfter = -1;
    run.onGreeting(5, [&](std::uint64_t at) {
        run.display.afterPass(at + 20, [&] {
            differencesBefore = 0;
            for (int y = 0; y < kH; y += 4)
                for (int x = 0; x < kW; x += 4)
                    if (run.screenAt(x, y) != RGB(0, 0, 0)) ++differencesBefore;
            run.display.inputNow(ProgramRun::key(' '));  // to screen 6 for one pass
        });
        run.display.afterPass(at + 21, [&] {
            for (int k = 0; k < 7; ++k) run.display.inputNow(ProgramRun::key(' '));
            crt::srand(seed);
        });
        run.display.afterPass(at + 22, [&] {
            EXPECT_EQ(ProgramRun::wnd()->m_nScreen, 5);
            Canvas canvas;
            canvas.add(first);
            differencesAfter = canvas.differences(run);
            // The back buffer holds the same single picture.
            CScreenWnd* w = ProgramRun::wnd();
            int backDiffers = 0;
            for (int y = 0; y < kH; y += 3)
                for (int x = 0; x < kW; x += 3)
                    if (w->m_memDC.GetPixel(x, y) != run.screenAt(x, y)) ++backDiffers;
            EXPECT_EQ(backDiffers, 0);
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
        });
    });
    (void)run.run();
    EXPECT_GT(differencesBefore, 0);
    EXPECT_EQ(differencesAfter, 0);
}

TEST(SpritesScreen, TheSetHoldsThePicturesInOrderAndReleasesThemWithTheWindow)
{
    ProgramRun run;
    run.runScreen(0, 1, [&] {
        CScreenWnd* w = ProgramRun::wnd();
        for (int k = 0; k < 13; ++k) {
            EXPECT_EQ(w->m_pSprites[k], &w->m_sprites[k]);
            EXPECT_EQ(w->m_sprites[k].GetWidth(), pictures()[static_cast<std::size_t>(k)].w) << k;
            EXPECT_EQ(w->m_sprites[k].GetHeight(), pictures()[static_cast<std::size_t>(k)].h) << k;
        }
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(gfx::liveObjectCount(), gfx::stockObjectCount());
}

}  // namespace
