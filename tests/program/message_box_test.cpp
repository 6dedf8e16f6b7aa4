// The program's boxes on the headless display, as a person would see them: the box over the
// blue screen, and the program's own pixels untouched by it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/box/modal_box.h"
#include "program_run.h"

namespace {

constexpr gfx::Pixel kBlue = 0x0000C8;  // the greeting's screen
constexpr gfx::Pixel kFace = 0xD4D0C8;  // the box's

struct Seen {
    gfx::Surface screen;  // the program's pixels while the box is open
    gfx::Surface seen;    // what a person sees then
    gfx::Surface after;   // the program's pixels once the box has closed, before any pass
    bool afterBoxSeenIsScreen = false;
};

// The first box of a run on a screen of `size`, and the screen right after it.
Seen firstBox(gfx::Size size)
{
    ProgramRun run(size);
    Seen s;
    run.display.onMessageBox([&](const gfx::MessageBoxRecord& box) {
        if (s.seen.empty()) {
            s.screen = run.display.screen();
            s.seen = run.display.seen();
            run.display.afterPass(box.afterPass, [&] {
                s.after = run.display.screen();
                s.afterBoxSeenIsScreen = &run.display.seen() == &run.display.screen();
                run.display.inputNow(ProgramRun::key(VK_ESCAPE));
            });
        }
        return gfx::BoxAnswer::Ok;
    });
    run.run();
    return s;
}

// The box's bounds: the smallest rectangle holding every pixel of its face colour.
gfx::Rect faceBounds(const gfx::Surface& s)
{
    gfx::Rect r{s.width(), s.height(), 0, 0};
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.at(x, y) == kFace)
                r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
                     std::max(r.bottom, y + 1)};
    return r;
}

int differing(const gfx::Surface& a, const gfx::Surface& b, const gfx::Rect& in, bool inside)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool within = x >= in.left && x < in.right && y >= in.top && y < in.bottom;
            if (within == inside) n += a.at(x, y) != b.at(x, y);
        }
    return n;
}

TEST(ProgramBoxes, TheGreetingShowsOverTheBlueScreenAndLeavesItAsItWas)
{
    const Seen s = firstBox({800, 600});
    ASSERT_FALSE(s.seen.empty());
    const gfx::Rect box = faceBounds(s.seen);
    // Centred (the frame's last dark line lies past the face's bounds).
    EXPECT_NEAR(box.left, 800 - box.right - 1, 1);
    EXPECT_NEAR(box.top, 600 - box.bottom - 1, 1);
    EXPECT_GT(box.width(), 500);
    EXPECT_LT(box.height(), 200);
    // The box is the layer the platform draws for the greeting, exactly.
    const gfx::ModalBox expected(
        {"Velloran: eight screens of pixel trails, balls, bubbles, leaves and colour, by the "
         "Velloran team\n"
         "https://velloran.example/\n\nPress any key to change screen, ESC to exit       ",
         "Velloran", gfx::BoxIcon::Information, gfx::BoxButtons::Ok},
        {800, 600});
    EXPECT_EQ(expected.layout().lines.size(), 4u);
    const gfx::Rect frame = expected.bounds();
    EXPECT_EQ(frame.left, box.left);
    EXPECT_EQ(frame.top, box.top);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            ASSERT_EQ(s.seen.at(frame.left + x, frame.top + y), expected.layer().at(x, y))
                << x << ", " << y;
    // Around it the screen as the program drew it; under it the program's blue, untouched,
    // then and after the box has gone.
    EXPECT_EQ(differing(s.seen, s.screen, frame, false), 0);
    for (int y = frame.top; y < frame.bottom; ++y)
        for (int x = frame.left; x < frame.right; ++x)
            ASSERT_EQ(s.screen.at(x, y), kBlue) << x << ", " << y;
    ASSERT_FALSE(s.after.empty());
    EXPECT_EQ(
        differing(s.after, s.screen, frame, true) + differing(s.after, s.screen, frame, false), 0);
    EXPECT_TRUE(s.afterBoxSeenIsScreen);
}

TEST(ProgramBoxes, TheErrorBoxShowsOnAScreenOfAnotherSize)
{
    const gfx::Size size{1024, 768};
    const Seen s = firstBox(size);
    ASSERT_FALSE(s.seen.empty());
    const gfx::ModalBox expected({"Please choose 800 * 600 pixels!    ", "Wrong Resolution",
                                  gfx::BoxIcon::Error, gfx::BoxButtons::Ok},
                                 size);
    const gfx::Rect frame = expected.bounds();
    EXPECT_EQ(faceBounds(s.seen).left, frame.left);
    EXPECT_GT(differing(s.seen, s.screen, frame, true), frame.width() * frame.height() / 2);
    EXPECT_EQ(differing(s.seen, s.screen, frame, false), 0);
    EXPECT_EQ(s.screen.at(frame.left + 10, frame.top + 10), kBlue);
}

}  // namespace
