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
