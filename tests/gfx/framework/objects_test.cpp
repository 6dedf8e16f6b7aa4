// The object table and the GDI calls on handles: stock objects, deletion rules, counts, and
// harmless failure for null or stale handles.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/framework/framework.h"
#include "gfx/framework/object_table.h"

namespace {

TEST(ObjectTable, StockObjectsSurviveDeleteObject)
{
    const std::size_t before = gfx::liveObjectCount();
    for (int index : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, WHITE_PEN, NULL_PEN}) {
        HGDIOBJ stock = ::GetStockObject(index);
        ASSERT_NE(stock, nullptr) << index;
        ::DeleteObject(stock);
        EXPECT_EQ(::GetStockObject(index), stock);
        CBrush wrapper;
        wrapper.Attach(stock);
        wrapper.DeleteObject();  // what a wrapper's destructor does
        EXPECT_EQ(::GetStockObject(index), stock);
    }
    EXPECT_EQ(gfx::liveObjectCount(), before);
    EXPECT_EQ(before, gfx::stockObjectCount());
}

TEST(ObjectTable, CreateDeleteCyclesReturnToTheSameCount)
{
    const std::size_t before = gfx::liveObjectCount();
    for (int round = 0; round < 1000; ++round) {
        CBrush brush(RGB(round & 255, 0, 0));
        CPen pen(PS_SOLID, 3, RGB(0, 0, 0));
        CBitmap bitmap;
        bitmap.CreateBitmap(8, 8, 1, 1, nullptr);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bitmap);
        dc.SelectObject(&brush);
        dc.SelectObject(&pen);
        EXPECT_EQ(gfx::liveObjectCount(), before + 4);
    }
    EXPECT_EQ(gfx::liveObjectCount(), before);
}

TEST(ObjectTable, NullAndStaleHandlesDoNothing)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateBitmap(4, 4, 1, 32, nullptr);
    ::SelectObject(dc, bitmap);
    HBRUSH brush = ::CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_TRUE(::DeleteObject(brush));
    const std::size_t before = gfx::liveObjectCount();

    EXPECT_EQ(::SelectObject(dc, nullptr), nullptr);
    EXPECT_EQ(::SelectObject(dc, brush), nullptr);  // deleted
    EXPECT_FALSE(::DeleteObject(nullptr));
    EXPECT_FALSE(::DeleteObject(brush));
    EXPECT_FALSE(::Rectangle(nullptr, 0, 0, 4, 4));
    EXPECT_EQ(::SetBkColor(nullptr, 0), CLR_INVALID);
    const auto madeUp = reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(0x12345678));
    EXPECT_EQ(::SelectObject(dc, madeUp), nullptr);
    EXPECT_FALSE(::DeleteObject(madeUp));
    EXPECT_EQ(gfx::liveObjectCount(), before);

    // The white brush of the new context is still the one that fills.
    ::Rectangle(dc, 0, 0, 4, 4);
    EXPECT_EQ(::GetPixel(dc, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(::GetPixel(dc, 0, 0), RGB(0, 0, 0));

    CDC empty;
    CBrush none;
    EXPECT_EQ(empty.SelectObject(&none), nullptr);
    EXPECT_FALSE(none.DeleteObject());
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
}

// Handles carry their kind, slot and generation: a handle no call gave, or one of another kind
// than the call takes, finds nothing, whichever of its parts is made up.
TEST(ObjectTable, MadeUpHandlesOfEveryKindDoNothing)
{
    using gfx::GdiHandle;
    using gfx::ObjectKind;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateBitmap(4, 4, 1, 32, nullptr);
    ::SelectObject(dc, bitmap);
    HBRUSH brush = ::CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
    const auto bits = [](HGDIOBJ h) { return reinterpret_cast<std::uintptr_t>(h); };
    const auto handle = [](std::uintptr_t b) { return reinterpret_cast<HGDIOBJ>(b); };
    const std::uintptr_t generationOne = std::uintptr_t{1} << GdiHandle::kLowBits;
    struct MadeUp {
        const char* what;
        HGDIOBJ h;
    };
    const MadeUp cases[] = {
        {"all ones", handle(~std::uintptr_t{0})},
        {"the brush's slot, generation 0", handle(bits(brush) & GdiHandle::kLowMask)},
        {"the brush's slot, the next generation", handle(bits(brush) + generationOne)},
        {"a stock brush's slot, another generation",
         handle(bits(::GetStockObject(BLACK_BRUSH)) + generationOne)},
        {"a pen's slot past the table", handle(GdiHandle::make(ObjectKind::Pen, 60000, 1))},
        {"a context's slot past the table", handle(GdiHandle::make(ObjectKind::Context, 60000, 1))},
    };
    const std::size_t before = gfx::liveObjectCount();
    for (const MadeUp& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(::SelectObject(dc, c.h), nullptr);
        EXPECT_FALSE(::DeleteObject(c.h));
        EXPECT_FALSE(::DeleteDC(c.h));
        EXPECT_FALSE(::Rectangle(c.h, 0, 0, 4, 4));
        const RECT r{0, 0, 4, 4};
        EXPECT_EQ(::FillRect(dc, &r, c.h), 0);
        BITMAP bm;
        EXPECT_EQ(::GetObject(c.h, sizeof bm, &bm), 0);
        EXPECT_EQ(CGdiObject::FromHandle(c.h), nullptr);
    }
    // Of the wrong kind for the call: a context is not selected nor deleted by DeleteObject, a
    // brush is no context.
    EXPECT_EQ(::SelectObject(dc, dc), nullptr);
    EXPECT_FALSE(::DeleteObject(dc));
    EXPECT_FALSE(::Rectangle(brush, 0, 0, 4, 4));
    EXPECT_FALSE(::Rectangle(::GetStockObject(WHITE_BRUSH), 0, 0, 4, 4));
    EXPECT_FALSE(::DeleteDC(pen));
    EXPECT_FALSE(::DeleteDC(::GetStockObject(BLACK_PEN)));
    EXPECT_EQ(::GetObject(brush, sizeof(BITMAP), nullptr), 0);
    EXPECT_EQ(gfx::liveObjectCount(), before);
    // The context still draws with its defaults, and the objects still work.
    ::Rectangle(dc, 0, 0, 4, 4);
    EXPECT_EQ(::GetPixel(dc, 1, 1), RGB(255, 255, 255));
    EXPECT_NE(::SelectObject(dc, brush), nullptr);
    EXPECT_NE(::SelectObject(dc, pen), nullptr);
    ::Rectangle(dc, 0, 0, 4, 4);
    EXPECT_EQ(::GetPixel(dc, 0, 0), RGB(4, 5, 6));
    EXPECT_EQ(::GetPixel(dc, 2, 2), RGB(1, 2, 3));
    ::DeleteDC(dc);
    EXPECT_TRUE(::DeleteObject(brush));
    EXPECT_TRUE(::DeleteObject(pen));
    EXPECT_TRUE(::DeleteObject(bitmap));
}

// A freed slot is the next one made (a step makes and deletes thousands of brushes in a row):
// the new object's handle is another, and the old one stays stale.
TEST(ObjectTable, AnObjectMadeWhereOneWasDeletedHasAnotherHandle)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateBitmap(4, 4, 1, 32, nullptr);
    ::SelectObject(dc, bitmap);
    std::vector<HBRUSH> deleted;
    for (int round = 0; round < 4; ++round) {
        HBRUSH brush = ::CreateSolidBrush(RGB(round * 50, 0, 0));
        for (HBRUSH old : deleted) {
            EXPECT_NE(brush, old);
            EXPECT_EQ(::SelectObject(dc, old), nullptr) << "round " << round;
            EXPECT_FALSE(::DeleteObject(old)) << "round " << round;
        }
        ::SelectObject(dc, brush);
        ::Rectangle(dc, 0, 0, 4, 4);
        EXPECT_EQ(::GetPixel(dc, 2, 2), RGB(round * 50, 0, 0)) << "round " << round;
        ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
        EXPECT_TRUE(::DeleteObject(brush));
        deleted.push_back(brush);
    }
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
}

TEST(ObjectTable, ADeletedContextDrawsNothingEvenRightAfterDrawing)
{
    // The context drawn on last is kept at hand for the next call: its deletion must end that.
    const std::size_t before = gfx::liveObjectCount();
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateBitmap(4, 4, 1, 32, nullptr);
    ::SelectObject(dc, bitmap);
    EXPECT_TRUE(::Rectangle(dc, 0, 0, 4, 4));
    ASSERT_TRUE(::DeleteDC(dc));
    EXPECT_FALSE(::Rectangle(dc, 0, 0, 4, 4));
    EXPECT_EQ(::SetPixel(dc, 1, 1, RGB(1, 2, 3)), CLR_INVALID);
    EXPECT_EQ(::SelectObject(dc, ::GetStockObject(BLACK_BRUSH)), nullptr);
    EXPECT_FALSE(::DeleteDC(dc));
    // A context made in the freed slot is another one: the old handle still finds nothing.
    HDC next = ::CreateCompatibleDC(nullptr);
    EXPECT_TRUE(::Rectangle(next, 0, 0, 4, 4));
    EXPECT_FALSE(::Rectangle(dc, 0, 0, 4, 4));
    ::DeleteDC(next);
    ::DeleteObject(bitmap);
    EXPECT_EQ(gfx::liveObjectCount(), before);
}

TEST(ObjectTable, SelectReturnsWhatItReplaced)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBrush red(RGB(255, 0, 0));
    CBrush* old = dc.SelectObject(&red);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->m_hObject, ::GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(dc.SelectObject(old), &red);
    CGdiObject* pen = dc.SelectStockObject(NULL_PEN);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->m_hObject, ::GetStockObject(BLACK_PEN));

    CBitmap bitmap;
    bitmap.CreateBitmap(2, 2, 1, 1, nullptr);
    CBitmap* defaultBitmap = dc.SelectObject(&bitmap);
    ASSERT_NE(defaultBitmap, nullptr);
    EXPECT_EQ(dc.SelectObject(defaultBitmap), &bitmap);
}

TEST(ObjectTable, DeletingASelectedObjectWaitsForItsRelease)
{
    const std::size_t before = gfx::liveObjectCount();
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateBitmap(4, 4, 1, 32, nullptr);
    ::SelectObject(dc, bitmap);
    HBRUSH brush = ::CreateSolidBrush(RGB(0, 255, 0));
    ::SelectObject(dc, brush);
    EXPECT_TRUE(::DeleteObject(brush));
    // Still the context's brush until it is replaced.
    ::Rectangle(dc, 0, 0, 4, 4);
    EXPECT_EQ(::GetPixel(dc, 2, 2), RGB(0, 255, 0));
    ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(gfx::liveObjectCount(), before + 2);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
    EXPECT_EQ(gfx::liveObjectCount(), before);
}

// Selected in two contexts, a brush and a pen wait for both to let go; a context deleted with
// them selected lets go of them too.
TEST(ObjectTable, ADeletionWaitsForEveryContextThatHasItSelected)
{
    const std::size_t before = gfx::liveObjectCount();
    HDC a = ::CreateCompatibleDC(nullptr);
    HDC b = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmapA = ::CreateBitmap(4, 4, 1, 32, nullptr);
    HBITMAP bitmapB = ::CreateBitmap(4, 4, 1, 32, nullptr);
    ::SelectObject(a, bitmapA);
    ::SelectObject(b, bitmapB);
    HBRUSH brush = ::CreateSolidBrush(RGB(0, 0, 255));
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    for (HDC dc : {a, b}) {
        ::SelectObject(dc, brush);
        ::SelectObject(dc, pen);
    }
    EXPECT_TRUE(::DeleteObject(brush));
    EXPECT_TRUE(::DeleteObject(pen));
    EXPECT_FALSE(::DeleteObject(brush));           // already asked for
    EXPECT_EQ(::SelectObject(a, brush), nullptr);  // no longer to be selected anew
    ::SelectObject(a, ::GetStockObject(WHITE_BRUSH));
    ::SelectObject(a, ::GetStockObject(BLACK_PEN));
    // Still b's: it draws with them.
    ::Rectangle(b, 0, 0, 4, 4);
    EXPECT_EQ(::GetPixel(b, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(::GetPixel(b, 2, 2), RGB(0, 0, 255));
    EXPECT_EQ(gfx::liveObjectCount(), before + 6);
    ::DeleteDC(b);  // lets go of them: both gone
    EXPECT_EQ(gfx::liveObjectCount(), before + 3);
    ::DeleteDC(a);
    ::DeleteObject(bitmapA);
    ::DeleteObject(bitmapB);
    EXPECT_EQ(gfx::liveObjectCount(), before);
}

TEST(ObjectTable, ABitmapLivesInOneContextAtATime)
{
    CDC a;
    CDC b;
    a.CreateCompatibleDC(nullptr);
    b.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(4, 4, 1, 32, nullptr);
    EXPECT_NE(a.SelectObject(&bitmap), nullptr);
    EXPECT_EQ(b.SelectObject(&bitmap), nullptr);
    a.DeleteDC();
    EXPECT_NE(b.SelectObject(&bitmap), nullptr);
}

TEST(ObjectTable, BitmapsReportTheirSizeAndFormat)
{
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap mono;
    mono.CreateBitmap(13, 7, 1, 1, nullptr);
    BITMAP bm;
    ASSERT_EQ(mono.GetObject(sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 13);
    EXPECT_EQ(bm.bmHeight, 7);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // A new memory context holds the monochrome default bitmap, so it is compatible with mono.
    CBitmap fromMemory;
    fromMemory.CreateCompatibleBitmap(&mem, 5, 5);
    ASSERT_EQ(fromMemory.GetBitmap(&bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    CBitmap none;
    EXPECT_FALSE(none.CreateBitmap(0, 5, 1, 1, nullptr));
    EXPECT_FALSE(none.CreateBitmap(5, 5, 1, 24, nullptr));
    EXPECT_EQ(none.GetObject(sizeof bm, &bm), 0);
}

TEST(DeviceContext, ColoursAndFillSolidRect)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(6, 6, 1, 32, nullptr);
    dc.SelectObject(&bitmap);
    EXPECT_EQ(dc.SetBkColor(RGB(1, 2, 3)), RGB(255, 255, 255));
    EXPECT_EQ(dc.SetBkColor(RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(dc.SetTextColor(RGB(9, 9, 9)), RGB(0, 0, 0));
    dc.FillSolidRect(1, 1, 3, 2, RGB(200, 100, 50));
    EXPECT_EQ(dc.GetBkColor(), RGB(200, 100, 50));
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(200, 100, 50));
    EXPECT_EQ(dc.GetPixel(3, 2), RGB(200, 100, 50));
    EXPECT_EQ(dc.GetPixel(4, 1), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(1, 3), RGB(0, 0, 0));
    EXPECT_EQ(dc.SetPixel(5, 5, RGB(7, 8, 9)), RGB(7, 8, 9));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(7, 8, 9));
    EXPECT_EQ(dc.SetPixel(6, 5, RGB(7, 8, 9)), CLR_INVALID);
}

}  // namespace
