/*
 * Breaks a text into lines for a given width and works out the rectangles and baselines of a
 * message box around them. layoutBox goes from the inside outwards: the screen's width bounds the
 * text, the wrapped lines give the body's size, the body gives the frame, and the parts are then
 * placed within it. wrapText cuts the text at line feeds, and wrapParagraph appends each
 * paragraph's pieces to one shared vector.
 */
#include "gfx/box/layout.h"

#include <algorithm>

namespace gfx {
namespace {

// In screen pixels of the 800x600 screen.
constexpr int kEdge = 3;  // the raised frame
constexpr int kTitleHeight = 20;
constexpr int kCaptionIndent = 6;
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kIconGap = 12;  // between the icon and the text
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 14;  // between the text and the button

void wrapParagraph(const Font& font, std::string_view para, int maxWidth,
                   std::vector<std::string>& lines)
{
    for (;;) {
        const std::size_t fits = font.fit(para, maxWidth);
        if (fits == para.size()) break;
        // The last blank within what fits that ends a word.
        std::size_t cut = std::string_view::npos;
        // A blank right after the fitting part counts too, and i stops above 0 so that no empty
        // line is cut. With "ab  cd" and fits = 4, index 3 is passed over because a blank precedes
        // it, and the cut is at 2: "ab" is the line, "cd" remains.
        for (std::size_t i = std::min(fits, para.size() - 1); i > 0; --i) {
            if (para[i] == ' ' && para[i - 1] != ' ') {
                cut = i;
                break;
            }
        }
        if (cut == std::string_view::npos) {
            // One word wider than the line: as much of it as fits, and at least a character.
            cut = fits;
            // Not even one character fits. Taking a whole UTF-8 character keeps its bytes together
            // and shortens para, without which the loop would not end.
            if (cut == 0) {
                Utf8Reader r(para);
                r.next();
                cut = r.position();
            }
            lines.emplace_back(para.substr(0, cut));
            para.remove_prefix(cut);
            if (para.empty()) return;
            continue;
        }
        lines.emplace_back(para.substr(0, cut));
        para.remove_prefix(cut);
        while (!para.empty() && para.front() == ' ') para.remove_prefix(1);
    }
    // An empty paragraph comes here at once, so blank lines in the text keep their place.
    lines.emplace_back(para);
}

}  // namespace

std::vector<std::string> wrapText(const Font& font, std::string_view text, int maxWidth)
{
    std::vector<std::string> lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        std::string_view para = text.substr(0, end);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        wrapParagraph(font, para, maxWidth, lines);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

BoxLayout layoutBox(const Font& font, Size screen, std::string_view caption, std::string_view text,
                    bool withIcon)
{
    BoxLayout b;
    // At least 1, because the line count below divides by it.
    b.lineHeight = std::max(1, font.lineHeight());
    const int iconRoom = withIcon ? kIconSize + kIconGap : 0;
    const int chrome = 2 * kEdge + 2 * kMargin;
    const int maxTextWidth = std::max(1, screen.width - chrome - iconRoom);
    std::vector<std::string> lines = wrapText(font, text, maxTextWidth);

    // As many lines as leave room for the title bar and the button on the screen.
    const int fixedHeight = 2 * kEdge + kTitleHeight + 2 * kMargin + kButtonGap + kButtonHeight;
    // A screen lower than the fixed parts gives 0 lines, not a negative count. With 600 pixels and
    // 16 a line, (600 - 87) / 16 leaves 32.
    const int maxLines = std::max(0, (screen.height - fixedHeight) / b.lineHeight);
    if (static_cast<int>(lines.size()) > maxLines) lines.resize(static_cast<std::size_t>(maxLines));

    int textWidth = 0;
    for (const std::string& line : lines) textWidth = std::max(textWidth, font.width(line));
    // A single character wider than the limit still gets a line, so the measured width can exceed
    // it.
    textWidth = std::min(textWidth, maxTextWidth);
    const int textHeight = static_cast<int>(lines.size()) * b.lineHeight;
    const int bodyHeight = std::max(textHeight, withIcon ? kIconSize : 0);

    const int captionWidth = font.width(caption) + 2 * kCaptionIndent;
    const int width = std::min(
        screen.width, std::max({iconRoom + textWidth, kButtonWidth, captionWidth}) + chrome);
    const int height = std::min(screen.height, fixedHeight + bodyHeight);
    const int left = (screen.width - width) / 2;
    const int top = (screen.height - height) / 2;
    b.frame = {left, top, left + width, top + height};

    b.titleBar = {kEdge, kEdge, width - kEdge, kEdge + kTitleHeight};
    b.captionX = kEdge + kCaptionIndent;
    b.captionBaseline = kEdge + (kTitleHeight - b.lineHeight) / 2 + font.ascent();

    // With one 16-pixel line beside the icon, the body starts at 23 + 12 = 35 and the text at 35 +
    // (32 - 16) / 2 = 43.
    const int bodyTop = b.titleBar.bottom + kMargin;
    if (withIcon)
        b.icon = {kEdge + kMargin, bodyTop, kEdge + kMargin + kIconSize, bodyTop + kIconSize};
    // A text lower than the icon sits in the middle of the icon's height.
    const int textTop = bodyTop + (bodyHeight - textHeight) / 2;
    const int textLeft = kEdge + kMargin + iconRoom;
    const Rect inside{kEdge, b.titleBar.bottom, width - kEdge, height - kEdge};
    b.text = Rect{textLeft, textTop, textLeft + textWidth, textTop + textHeight}.intersect(inside);
    b.firstBaseline = textTop + font.ascent();
    b.lines = std::move(lines);

    const int buttonLeft = (width - kButtonWidth) / 2;
    // Measured from the bottom, so the button keeps its margin to the frame even where the
    // screen's height limits the box.
    const int buttonTop = height - kEdge - kMargin - kButtonHeight;
    b.button = {buttonLeft, buttonTop, buttonLeft + kButtonWidth, buttonTop + kButtonHeight};
    b.buttonBaseline = buttonTop + (kButtonHeight - b.lineHeight) / 2 + font.ascent();
    return b;
}

}  // namespace gfx
