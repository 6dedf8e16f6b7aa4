// The transparent sprite on small surfaces: what each picture pixel does to the target, clipping,
// the exactness of the key, and that a draw leaves the target's state and the object table as
// they were. Then the real pictures' sizes.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/framework/framework.h"
#include "sprite/sprite.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// One step below white in blue alone, so a key test with any tolerance would wrongly drop it.
constexpr COLORREF kNearWhite = RGB(255, 255, 254);
constexpr COLORREF kGreen = RGB(10, 200, 30);
constexpr COLORREF kViolet = RGB(120, 40, 160);

// Twelve square is small enough to compare every pixel after each draw, yet leaves room to cut the
// picture at each edge: at (10, 10) only its top left 2 by 2 pixels land inside.
constexpr int kTargetSize = 12;
constexpr int kPicW = 4;
constexpr int kPicH = 3;

// White holes inside the picture as well as at its corners; black, near-white and two colours.
const COLORREF kPicture[kPicH][kPicW] = {
    {kWhite, kGreen, kBlack, kWhite},
    {kViolet, kWhite, kNearWhite, kGreen},
    {kWhite, kBlack, kViolet, kWhite},
};

// A 32-bit bitmap of the given pixels, painted through a memory context.
void paint(CBitmap& bitmap, int w, int h, const std::vector<COLORREF>& pixels)
{
    // No bits are passed, so the loop below has to set every pixel. A bitmap that already holds an
    // object must be deleted first, as the size test does between its two calls.
    bitmap.CreateBitmap(w, h, 1, 32, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    // Pixels are taken row by row, so `pixels` needs at least w * h entries: in a picture 4 wide,
    // (1, 2) is entry 9.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dc.SetPixel(x, y, pixels[static_cast<std::size_t>(y * w + x)]);
    // A bitmap can be selected into only one memory context at a time; left in this one, it could
    // not be taken by the caller's context or by the draw.
    dc.SelectObject(old);
}

std::vector<COLORREF> picturePixels()
{
    std::vector<COLORREF> p;
    for (const auto& row : kPicture)
        for (COLORREF c : row) p.push_back(c);
    return p;
}

// Target fills: white, black, the picture's own colours, and a mixed pattern.
std::vector<COLORREF> targetFill(int kind)
{
    std::vector<COLORREF> t(kTargetSize * kTargetSize);
    for (int i = 0; i < kTargetSize * kTargetSize; ++i) {
        switch (kind) {
        case 0: t[static_cast<std::size_t>(i)] = kWhite; break;
        case 1: t[static_cast<std::size_t>(i)] = kBlack; break;
        // The target's width is even, so the alternation gives whole columns: violet at even x,
        // green at odd x.
        case 2: t[static_cast<std::size_t>(i)] = (i % 2) ? kGreen : kViolet; break;
        default:
            // Neighbours differ in all channels, so a result shifted by a pixel shows. Entry 1 is
            // (7, 13, 29), and entry 143 wraps to (233, 67, 51).
            t[static_cast<std::size_t>(i)] = RGB(i * 7 % 256, i * 13 % 256, i * 29 % 256);
            break;
        }
    }
    return t;
}

// Keeps its bitmap selected for its whole life, so a test can draw on `dc` and read it back at
// once. The destructor puts the old bitmap back before either member is destroyed.
struct Target {
    CBitmap bitmap;
    CDC dc;
    CBitmap* old = nullptr;
    explicit Target(const std::vector<COLORREF>& fill)
    {
        paint(bitmap, kTargetSize, kTargetSize, fill);
        dc.CreateCompatibleDC(nullptr);
        old = dc.SelectObject(&bitmap);
    }
    ~Target() { dc.SelectObject(old); }
    std::vector<COLORREF> read() const
    {
        // Same row order as the fill, so the result compares directly with the vector the target
        // was painted from.
        std::vector<COLORREF> out;
        for (int y = 0; y < kTargetSize; ++y)
            for (int x = 0; x < kTargetSize; ++x) out.push_back(dc.GetPixel(x, y));
        return out;
    }
};

TEST(Sprite, KeyedPixelsKeepTheTargetAndAllOthersAreCopiedExactlyClippedToTheTarget)
{
    struct Place {
        int x, y;
    };
    // Inside, at the corners, cut at each edge, negative, and wholly outside.
    const Place places[] = {{3, 4},  {0, 0},  {8, 9},  {-2, -1}, {-3, 5}, {10, 10},
                            {5, -2}, {11, 0}, {-4, 2}, {12, 12}, {0, -3}};
    // The key is the caller's choice, not a fixed white: with green as the key the picture's white
    // pixels are copied like any colour, and 10 of the 12 pixels are drawn instead of 7.
    const COLORREF keys[] = {kWhite, kGreen, kBlack};
    const std::vector<COLORREF> pic = picturePixels();

    for (int kind = 0; kind < 4; ++kind) {
        for (const COLORREF key : keys) {
            for (const Place& at : places) {
                const std::vector<COLORREF> before = targetFill(kind);
                // A fresh target and sprite for each of the 132 combinations, so no draw can hide
                // behind what an earlier one left.
                Target target(before);
                CSprite sprite;
                paint(sprite, kPicW, kPicH, pic);
                sprite.DrawTransparent(&target.dc, at.x, at.y, key);

                std::vector<COLORREF> expected = before;
                for (int py = 0; py < kPicH; ++py) {
                    for (int px = 0; px < kPicW; ++px) {
                        const int tx = at.x + px;
                        const int ty = at.y + py;
                        const COLORREF p = kPicture[py][px];
                        // The bounds are checked on x and y before the index is formed, since (-1,
                        // 5) would otherwise give entry 59, the last pixel of row 4. With the
                        // picture at (-2, -1), its pixel (2, 1) is the one that lands on (0, 0).
                        if (tx < 0 || ty < 0 || tx >= kTargetSize || ty >= kTargetSize || p == key)
                            continue;
                        expected[static_cast<std::size_t>(ty * kTargetSize + tx)] = p;
                    }
                }
                EXPECT_EQ(target.read(), expected)
                    << "target " << kind << " key " << std::hex << key << std::dec << " at " << at.x
                    << "," << at.y;
            }
        }
    }
}

TEST(Sprite, NearWhiteIsDrawnAndAPictureAllOfTheKeyChangesNothing)
{
    Target target(targetFill(1));
    CSprite nearWhite;
    paint(nearWhite, 3, 2, std::vector<COLORREF>(6, kNearWhite));
    nearWhite.DrawTransparent(&target.dc, 1, 1, kWhite);
    // The block covers x 1 to 3 and y 1 to 2; the area read is one pixel wider on each side, so a
    // draw that spills over is caught too.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
            EXPECT_EQ(target.dc.GetPixel(x, y), inside ? kNearWhite : kBlack) << x << "," << y;
        }

    // Taken after the first draw, so the target is black with a near-white block, and any white
    // pixel copied by the next draw would show.
    const std::vector<COLORREF> before = target.read();
    CSprite allWhite;
    paint(allWhite, 5, 5, std::vector<COLORREF>(25, kWhite));
    allWhite.DrawTransparent(&target.dc, 0, 0, kWhite);
    EXPECT_EQ(target.read(), before);
}

TEST(Sprite, TheTargetKeepsItsColoursSelectionsAndTheObjectTableIsAsBefore)
{
    Target target(targetFill(3));
    CBrush brush(RGB(1, 2, 3));
    CPen pen(PS_SOLID, 2, RGB(4, 5, 6));
    target.dc.SelectObject(&brush);
    target.dc.SelectObject(&pen);
    target.dc.SetBkColor(RGB(7, 8, 9));
    target.dc.SetTextColor(RGB(10, 11, 12));

    CSprite sprite;
    paint(sprite, kPicW, kPicH, picturePixels());
    // Counted once the target, the tools and the sprite all exist, so any difference later comes
    // from the draws alone.
    const std::size_t objects = gfx::liveObjectCount();
    const std::uint64_t contexts = gfx::contextsCreated();

    for (int round = 0; round < 3; ++round) sprite.DrawTransparent(&target.dc, 2, 2, kWhite);

    EXPECT_EQ(gfx::liveObjectCount(), objects);
    EXPECT_EQ(gfx::contextsCreated(), contexts + 6);  // two per draw, all gone again
    // These colours are neither black nor white, so a draw that set its own pair and did not
    // restore it would be noticed.
    EXPECT_EQ(target.dc.GetBkColor(), RGB(7, 8, 9));
    EXPECT_EQ(target.dc.GetTextColor(), RGB(10, 11, 12));
    CBrush otherBrush(RGB(0, 0, 1));
    CPen otherPen(PS_SOLID, 1, RGB(0, 0, 1));
    CBitmap otherBitmap;
    otherBitmap.CreateBitmap(2, 2, 1, 32, nullptr);
    // SelectObject returns what was selected before, which is how the current brush, pen and
    // bitmap are found out here.
    EXPECT_EQ(target.dc.SelectObject(&otherBrush), &brush);
    EXPECT_EQ(target.dc.SelectObject(&otherPen), &pen);
    EXPECT_EQ(target.dc.SelectObject(&otherBitmap), &target.bitmap);
    // `otherBitmap` is destroyed before `target`, so it must leave the context first.
    target.dc.SelectObject(&target.bitmap);

    // The picture is not left in a context: another one can take it.
    CDC other;
    other.CreateCompatibleDC(nullptr);
    CBitmap* old = other.SelectObject(&sprite);
    // Selecting a bitmap that another context still holds fails with null. The pixel read next
    // also shows that three draws left the picture itself unchanged.
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(other.GetPixel(1, 0), kGreen);
    other.SelectObject(old);
}

TEST(Sprite, WithoutAPictureNothingIsDrawnOrCreated)
{
    Target target(targetFill(3));
    target.dc.SetBkColor(RGB(7, 8, 9));
    target.dc.SetTextColor(RGB(10, 11, 12));
    const std::vector<COLORREF> before = target.read();
    const std::size_t objects = gfx::liveObjectCount();

    CSprite empty;
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetHeight(), 0);
    empty.DrawTransparent(&target.dc, 0, 0, kWhite);

    EXPECT_EQ(target.read(), before);
    EXPECT_EQ(target.dc.GetBkColor(), RGB(7, 8, 9));
    EXPECT_EQ(target.dc.GetTextColor(), RGB(10, 11, 12));
    EXPECT_EQ(gfx::liveObjectCount(), objects);
    EXPECT_EQ(empty.m_crTextColor, kBlack);
    EXPECT_EQ(empty.m_crBkColor, kWhite);
}

TEST(Sprite, TheSizeIsAskedOfThePictureEachTime)
{
    CSprite sprite;
    paint(sprite, 4, 3, std::vector<COLORREF>(12, kGreen));
    EXPECT_EQ(sprite.GetWidth(), 4);
    EXPECT_EQ(sprite.GetHeight(), 3);
    // Releases the first picture so that the same sprite can take a second one; a size remembered
    // from the first would still say 4 by 3.
    sprite.DeleteObject();
    paint(sprite, 7, 2, std::vector<COLORREF>(14, kGreen));
    EXPECT_EQ(sprite.GetWidth(), 7);
    EXPECT_EQ(sprite.GetHeight(), 2);
}

TEST(Sprite, TheThirteenPicturesLoadWithTheirSizes)
{
    struct Size {
        int w, h;
    };
    // Entry k belongs to resource 109 + k, so the order matters; the ids run from 109 to 121.
    const Size sizes[13] = {{122, 105}, {91, 98},   {186, 82},  {101, 102}, {144, 148},
                            {107, 137}, {119, 116}, {128, 134}, {129, 108}, {109, 111},
                            {104, 115}, {114, 112}, {108, 102}};
    const std::size_t objects = gfx::liveObjectCount();
    {
        // The inner scope ends the sprites' lives before the last count is taken.
        CSprite sprites[13];
        for (int k = 0; k < 13; ++k) {
            EXPECT_TRUE(sprites[k].LoadBitmap(static_cast<UINT>(109 + k))) << 109 + k;
            EXPECT_EQ(sprites[k].GetWidth(), sizes[k].w) << 109 + k;
            EXPECT_EQ(sprites[k].GetHeight(), sizes[k].h) << 109 + k;
        }
        EXPECT_EQ(gfx::liveObjectCount(), objects + 13);
    }
    EXPECT_EQ(gfx::liveObjectCount(), objects);  // the base deletes the picture
}

// The draw as a mask and XOR, AND, XOR on the target, in four blits: what the one pass through
// the mask must leave, pixel for pixel.
void drawInFourBlits(CBitmap& picture, CDC& target, int x, int y)
{
    BITMAP bm{};
    picture.GetBitmap(&bm);
    // When a one-bit source is blitted to a colour target, its 1 bits take the target's background
    // colour and its 0 bits the text colour. White and black therefore turn the mask into all ones
    // and all zeros for the AND.
    const COLORREF oldBack = target.SetBkColor(kWhite);
    const COLORREF oldText = target.SetTextColor(kBlack);
    CDC image;
    CDC mask;
    image.CreateCompatibleDC(&target);
    mask.CreateCompatibleDC(&target);
    CBitmap* oldImage = image.SelectObject(&picture);
    CBitmap maskBitmap;
    maskBitmap.CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 1, nullptr);
    CBitmap* oldMask = mask.SelectObject(&maskBitmap);
    // Must come before the blit into the mask: going from colour to one bit, pixels equal to the
    // source's background colour become 1 and the others 0.
    image.SetBkColor(kWhite);
    mask.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &image, 0, 0, SRCCOPY);
    // Per channel, with target 5A: under a white pixel (FF) it goes to A5, stays A5 through the
    // AND with ones, and returns to 5A. Under a pixel of 3C it goes to 66, is cleared to 0 by the
    // AND, and ends as 3C.
    target.BitBlt(x, y, bm.bmWidth, bm.bmHeight, &image, 0, 0, SRCINVERT);
    target.BitBlt(x, y, bm.bmWidth, bm.bmHeight, &mask, 0, 0, SRCAND);
    target.BitBlt(x, y, bm.bmWidth, bm.bmHeight, &image, 0, 0, SRCINVERT);
    image.SelectObject(oldImage);
    // `maskBitmap` is declared after `mask` and so destroyed before it; it has to be out of the
    // context by then.
    mask.SelectObject(oldMask);
    target.SetBkColor(oldBack);
    target.SetTextColor(oldText);
}

// A memory context on a target of varied pixels (white among them), as the back buffer is
// after some draws.
struct BackBuffer {
    // Larger than the biggest picture in both directions, so at (40, 30) each one fits whole.
    static constexpr int kW = 300;
    static constexpr int kH = 240;
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    BackBuffer()
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(kW, kH, 1, 32, nullptr);
        old = dc.SelectObject(&bitmap);
        // White diagonals put the key colour into the target as well, where it must have no
        // effect: only the picture's pixels are compared with the key.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                dc.SetPixel(
                    x, y, (x + y) % 7 == 0 ? kWhite : RGB(x * 5 % 256, y * 3 % 256, (x ^ y) % 256));
    }
    // The bitmap is declared after the context and destroyed first, so it is deselected here.
    ~BackBuffer() { dc.SelectObject(old); }
};

TEST(Sprite, TheDrawThroughTheMaskEqualsTheFourBlitsOnEveryPictureAndClippedPlace)
{
    // Inside, across each edge and corner (down to -30, as the screen draws them), and off.
    const POINT places[] = {{40, 30},  {-30, -30}, {-30, 100}, {100, -30}, {250, 200},
                            {260, 60}, {20, 180},  {-200, 50}, {310, 10}};
    for (int k = 0; k < 13; ++k) {
        CSprite sprite;
        ASSERT_TRUE(sprite.LoadBitmap(static_cast<UINT>(109 + k)));
        for (const POINT& at : places) {
            // Two buffers with identical starting pixels, one for each way of drawing, so that any
            // difference comes from the draw.
            BackBuffer drawn;
            BackBuffer expected;
            sprite.DrawTransparent(&drawn.dc, at.x, at.y, kWhite);
            drawInFourBlits(sprite, expected.dc, at.x, at.y);
            int differ = 0;
            POINT first{-1, -1};
            // The counter is raised only on a mismatch, and its old value of 0 marks the first one
            // in row order. One summary per place is reported instead of up to 72,000 separate
            // failures.
            for (int y = 0; y < BackBuffer::kH; ++y)
                for (int x = 0; x < BackBuffer::kW; ++x)
                    if (drawn.dc.GetPixel(x, y) != expected.dc.GetPixel(x, y) && differ++ == 0)
                        first = {x, y};
            EXPECT_EQ(differ, 0) << "picture " << 109 + k << " at (" << at.x << ", " << at.y
                                 << "): first differing pixel (" << first.x << ", " << first.y
                                 << ")";
        }
    }
}

}  // namespace
