#include "gfx/entry/printable_text.h"

#include <cstdint>
#include <cstdio>

namespace gfx {
namespace {

void appendHex(std::string& out, unsigned char byte)
{
    // Exactly a backslash, an x, two digits and the terminator; an unsigned byte cannot print as
    // more.
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02x", byte);
    out += text;
}

// The length of the well-formed UTF-8 sequence of a printable character at the start of
// `text` (at least 2 bytes); 0 when there is none.
std::size_t printableSequence(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    // Comes before the loop, which would otherwise read past a sequence cut off at the end.
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) return 0;
        // For U+00E9, bytes C3 A9: 3 shifted by six is 0xC0, and 0x29 makes it 0xE9.
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    // Overlong forms, surrogates, past U+10FFFF, and the C1 controls.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // `least` is indexed by length: E0 80 80 decodes to 0, below the 0x800 where three bytes
    // begin.
    if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    if (code <= 0x9F) return 0;
    return length;
}

// Appends the printable form of the character at text[i] to `out`; returns the index after it
// and, in `shown`, how many characters it added.
std::size_t appendPrintable(std::string_view text, std::size_t i, std::string& out,
                            std::size_t& shown)
{
    const std::size_t before = out.size();
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
        shown = 1;
        return i + 1;
    }
    if (c >= 0x80) {
        if (const std::size_t n = printableSequence(text.substr(i))) {
            out += text.substr(i, n);
            shown = 1;
            return i + n;
        }
        appendHex(out, c);
        shown = out.size() - before;
        return i + 1;
    }
    switch (c) {
    case '\a': out += "\\a"; break;
    case '\b': out += "\\b"; break;
    case '\t': out += "\\t"; break;
    case '\n': out += "\\n"; break;
    case '\v': out += "\\v"; break;
    case '\f': out += "\\f"; break;
    case '\r': out += "\\r"; break;
    case 0x1B: out += "\\e"; break;
    default: appendHex(out, c); break;
    }
    shown = out.size() - before;
    return i + 1;
}

}  // namespace

std::string printableText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t shown = 0;
    for (std::size_t i = 0; i < text.size();) i = appendPrintable(text, i, out, shown);
    return out;
}

std::string echoedText(std::string_view text)
{
    std::string out;
    std::size_t shown = 0;
    std::size_t i = 0;
    for (std::size_t one = 0; i < text.size() && shown < kEchoedCharacters; shown += one)
        i = appendPrintable(text, i, out, one);
    if (i < text.size()) out += "\u2026";  // …
    return out;
}

std::string quotedEcho(std::string_view text)
{
    // Appended, not "'" + ... + "'", which GCC 12 at -O3 wrongly warns of (-Wrestrict).
    std::string out(1, '\'');
    out += echoedText(text);
    out += '\'';
    return out;
}

}  // namespace gfx
