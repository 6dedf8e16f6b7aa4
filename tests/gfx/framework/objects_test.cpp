// The object table and the GDI calls on handles: stock objects, deletion rules, counts, and
// harmless failure for null or stale handles.
#include <gtest/gtest.h>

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
