// The program linked with two broken pictures (115 truncated, 118 not a bitmap): loading fails
// for those two and nothing else.
#include <gtest/gtest.h>

#include "program_run.h"

namespace {

TEST(BrokenResource, LoadBitmapFailsForTheBrokenPicturesOnly)
{
    for (int id = 109; id <= 121; ++id) {
        HBITMAP h = ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
        if (id == 115 || id == 118) {
            EXPECT_EQ(h, nullptr) << id;
        } else {
            EXPECT_NE(h, nullptr) << id;
        }
        ::DeleteObject(h);
    }
    EXPECT_EQ(gfx::liveObjectCount(), gfx::stockObjectCount());
}

}  // namespace

namespace {

TEST(BrokenResource, TheWindowKeepsElevenPicturesAndScreenFiveRunsOn)
{
    ProgramRun run;
    std::size_t objects = 0;
    run.onGreeting(5, [&](std::uint64_t at) {
        run.display.afterPass(at + 1, [&] {
            CScreenWnd* w = ProgramRun::wnd();
            for (int k = 0; k < 13; ++k) {
                const bool broken = (109 + k == 115 || 109 + k == 118);
                EXPECT_EQ(w->m_sprites[k].m_hObject == nullptr, broken) << 109 + k;
            }
            objects = gfx::liveObjectCount();
        });
        // Enough steps that both broken pictures come up many times (one in 13 each).
        run.display.afterPass(at + 2000, [&] {
            EXPECT_EQ(gfx::liveObjectCount(), objects);
            run.display.inputNow(ProgramRun::key(VK_ESCAPE));
        });
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.display.passes(), run.greeted + 2000);
    EXPECT_EQ(gfx::liveObjectCount(), gfx::stockObjectCount());
}

}  // namespace
