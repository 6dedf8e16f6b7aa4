/*
 * Turns a browser key event into one virtual-key code by trying its two names in a fixed order.
 * Keypad digits and the other placed keys go by `code` alone. Everything else goes first by `key`,
 * so that the layout decides, and then by `code` when the character or name is not known. Each
 * helper returns 0 for no match, which lets the next one try, and a key that none of them knows
 * becomes VK_UNMAPPED. There is no state between calls.
 */
#include "gfx/web/keys.h"

#include <array>
#include <utility>

#include "gfx/display/key_input.h"

namespace gfx::web {
namespace {

using Named = std::pair<std::string_view, unsigned>;

// Keys the browser names, by `key`.
constexpr std::array kNamedKeys = {
    Named{"Escape", VK_ESCAPE},    Named{"Enter", VK_RETURN},     Named{"Tab", VK_TAB},
    Named{"Backspace", VK_BACK},   Named{"Shift", VK_SHIFT},      Named{"Control", VK_CONTROL},
    Named{"Alt", VK_MENU},         Named{"AltGraph", VK_MENU},    Named{"Pause", VK_PAUSE},
    Named{"CapsLock", VK_CAPITAL}, Named{"PageUp", VK_PRIOR},     Named{"PageDown", VK_NEXT},
    Named{"End", VK_END},          Named{"Home", VK_HOME},        Named{"ArrowLeft", VK_LEFT},
    Named{"ArrowUp", VK_UP},       Named{"ArrowRight", VK_RIGHT}, Named{"ArrowDown", VK_DOWN},
    Named{"PrintScreen", 0x2C},    Named{"Insert", VK_INSERT},    Named{"Delete", VK_DELETE},
    Named{"ContextMenu", 0x5D},    Named{"NumLock", 0x90},        Named{"ScrollLock", 0x91},
};

// Keys known by where they sit, whatever the layout or Num Lock makes of them.
constexpr std::array kPlacedKeys = {
    Named{"NumpadEnter", VK_RETURN}, Named{"NumpadMultiply", 0x6A}, Named{"NumpadAdd", 0x6B},
    Named{"NumpadSubtract", 0x6D},   Named{"NumpadDecimal", 0x6E},  Named{"NumpadDivide", 0x6F},
    Named{"MetaLeft", 0x5B},         Named{"MetaRight", 0x5C},      Named{"OSLeft", 0x5B},
    Named{"OSRight", 0x5C},
};

// The punctuation keys of the main block, by their unshifted character and by their place.
struct Punctuation {
    // Matched against `key`, while the `code` beside it serves when the layout or Shift yields
    // some other character.
    char unshifted;
    std::string_view code;
    unsigned vk;
};
constexpr std::array<Punctuation, 11> kPunctuation = {{
    {';', "Semicolon", 0xBA},
    {'=', "Equal", 0xBB},
    {',', "Comma", 0xBC},
    {'-', "Minus", 0xBD},
    {'.', "Period", 0xBE},
    {'/', "Slash", 0xBF},
    {'`', "Backquote", 0xC0},
    {'[', "BracketLeft", 0xDB},
    {'\\', "Backslash", 0xDC},
    {']', "BracketRight", 0xDD},
    {'\'', "Quote", 0xDE},
}};

// 0 can mean not found because no entry in either table has that code.
unsigned lookUp(std::string_view name, auto const& table)
{
    for (const auto& [n, vk] : table)
        if (n == name) return vk;
    return 0;
}

// "F1" to "F24".
unsigned functionKey(std::string_view key)
{
    // The length limit also keeps n to two digits, so it cannot overflow.
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
    unsigned n = 0;
    for (char c : key.substr(1)) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    // "F0" fails the range, and "F05" is turned away for its leading zero although n would be 5.
    if (n < 1 || n > 24 || key[1] == '0') return 0;
    // The codes are reached from two bases: "F12" gives VK_F1 + 11, "F13" gives 0x7C and "F24"
    // gives 0x87.
    return n <= 12 ? VK_F1 + (n - 1) : 0x7C + (n - 13);
}

unsigned byCharacter(char c)
{
    // A letter's code is its capital in ASCII, so 'q' and 'Q' both give 'Q' and Shift makes no
    // difference.
    if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<unsigned>(c);
    if (c == ' ') return VK_SPACE;
    if (c == '+') return 0xBB;  // the key of '=' shifted, and the plus key of some layouts
    for (const Punctuation& p : kPunctuation)
        if (p.unshifted == c) return p.vk;
    return 0;
}

// Letters, digits and punctuation by their place: shifted symbols ('!' is the 1 key) and the
// letters of other scripts.
unsigned byPlace(std::string_view code)
{
    // The length is tested first, so code[3] is read only when it exists; "KeyQ" gives 'Q'.
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<unsigned>(code[3]);
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
        return static_cast<unsigned>(code[5]);
    for (const Punctuation& p : kPunctuation)
        if (p.code == code) return p.vk;
    return 0;
}

}  // namespace

unsigned virtualKey(std::string_view key, std::string_view code)
{
    // Ahead of any look at `key`: with Num Lock off the 7 of the keypad reports "Home", yet it
    // still gives VK_NUMPAD0 + 7.
    if (code.size() == 7 && code.starts_with("Numpad") && code[6] >= '0' && code[6] <= '9')
        return VK_NUMPAD0 + static_cast<unsigned>(code[6] - '0');
    if (unsigned vk = lookUp(code, kPlacedKeys)) return vk;
    // The size counts bytes, so a character that takes several goes to the name lookups, matches
    // nothing there and is settled by its place.
    if (key.size() == 1) {
        if (unsigned vk = byCharacter(key[0])) return vk;
    } else {
        if (unsigned vk = lookUp(key, kNamedKeys)) return vk;
        if (unsigned vk = functionKey(key)) return vk;
    }
    // Reached by '!' on "Digit1", for instance: byCharacter gives 0 and the place gives '1'. An
    // 'a' typed on "KeyQ" never gets here, as its character has already given 'A'.
    if (unsigned vk = byPlace(code)) return vk;
    return VK_UNMAPPED;
}

InputEvent keyEvent(bool down, std::string_view key, std::string_view code, bool repeat, bool alt)
{
    return keyInput(virtualKey(key, code), down, repeat, alt);
}

}  // namespace gfx::web
