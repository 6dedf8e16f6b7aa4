// Text echoed in messages: control bytes escaped, everything printable kept as it is.
#include <gtest/gtest.h>

#include <string>

#include "gfx/entry/printable_text.h"

namespace {

struct Escape {
    std::string text;
    std::string shown;
};

class PrintableText : public ::testing::TestWithParam<Escape> {};

TEST_P(PrintableText, EscapesControlBytesOnly)
{
    EXPECT_EQ(gfx::printableText(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrintableText,
    ::testing::Values(
        Escape{"", ""}, Escape{"--speed 2 :0 'a' \"b\" \\e", "--speed 2 :0 'a' \"b\" \\e"},
        // The one that cleared the terminal, and the named escapes.
        Escape{"\x1b[2J", "\\e[2J"}, Escape{"a\nb\r\t\a\b\v\f", "a\\nb\\r\\t\\a\\b\\v\\f"},
        Escape{std::string("x\0y", 3), "x\\x00y"}, Escape{"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
        // UTF-8 is text: two, three and four bytes, up to U+10FFFF.
        Escape{"é €  \xf4\x8f\xbf\xbf", "é €  \xf4\x8f\xbf\xbf"},
        // C1 controls (CSI is U+009B) and the first character past them.
        Escape{"\xc2\x9b"
               "2J\xc2\x80\xc2\xa0",
               "\\xc2\\x9b"
               "2J\\xc2\\x80\xc2\xa0"},
        // Not UTF-8: a stray continuation, a lead without its tail, overlong, a surrogate, past
        // U+10FFFF, bytes that never lead.
        Escape{"\x80", "\\x80"}, Escape{"\xe2\x82", "\\xe2\\x82"}, Escape{"\xc0\xaf", "\\xc0\\xaf"},
        Escape{"\xe0\x80\xaf", "\\xe0\\x80\\xaf"}, Escape{"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        Escape{"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}, Escape{"\xfe\xff", "\\xfe\\xff"}));

}  // namespace
