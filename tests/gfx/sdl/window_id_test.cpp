// Window ids as the daemon (XSCREENSAVER_WINDOW) and people (--window-id) write them.
#include <gtest/gtest.h>

#include "gfx/sdl/window_id.h"

namespace {

// The whole text has to be the number: a sign, a space or a trailing letter refuses it, and "1a"
// is not taken as hex without its 0x. Zero is no window. 0x100000000 needs 33 bits and is refused
// even where unsigned long could hold it.
TEST(WindowId, DecimalOrHexAfter0xAndNothingElse)
{
    struct Case {
        const char* text;
        std::optional<unsigned long> id;
    };
    const Case cases[] = {
        {"4194305", 4194305},
        {"0x400001", 0x400001},
        {"0X1a", 0x1a},
        {"0x1FFFFFFF", 0x1FFFFFFF},
        {"12", 12},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"0x0", std::nullopt},
        {"0x", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"12abc", std::nullopt},
        {"0x12g", std::nullopt},
        {"1a", std::nullopt},
        {"0x100000000", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(gfx::parseWindowId(c.text), c.id) << '"' << c.text << '"';
}

}  // namespace
