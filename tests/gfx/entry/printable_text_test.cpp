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

struct Echo {
    const char* what;
    std::string text;
    std::string shown;
};

class EchoedText : public ::testing::TestWithParam<Echo> {};

TEST_P(EchoedText, IsPrintableAndCutAfter200Characters)
{
    EXPECT_EQ(gfx::echoedText(GetParam().text), GetParam().shown);
}

const std::string kEllipsis = "\xe2\x80\xa6";

INSTANTIATE_TEST_SUITE_P(
    Table, EchoedText,
    ::testing::Values(Echo{"ShortAsPrintable", "x\x1b[2J", "x\\e[2J"},
                      Echo{"Exactly200", std::string(200, 'a'), std::string(200, 'a')},
                      Echo{"OneMore", std::string(201, 'a'), std::string(200, 'a') + kEllipsis},
                      Echo{"The130000ByteArgument", std::string(130000, 'a'),
                           std::string(200, 'a') + kEllipsis},
                      // Characters, not bytes: no UTF-8 sequence cut in two.
                      Echo{"Utf8",
                           [] {
                               std::string e;
                               for (int i = 0; i < 300; ++i) e += "\xc3\xa9";
                               return e;
                           }(),
                           [] {
                               std::string e;
                               for (int i = 0; i < 200; ++i) e += "\xc3\xa9";
                               return e + kEllipsis;
                           }()},
                      // An escape is shown whole, and counts as the characters it shows.
                      Echo{"EscapeAtTheEnd", std::string(199, 'a') + "\x1b" + "bc",
                           std::string(199, 'a') + "\\e" + kEllipsis},
                      Echo{"EscapesCounted", std::string(60, '\x01') + "tail",
                           [] {
                               std::string e;
                               for (int i = 0; i < 50; ++i) e += "\\x01";
                               return e + kEllipsis;
                           }()}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
