// Where everything of a message box goes: the frame centred on the screen, the title bar, the
// icon, the text's lines (wrapped at blanks when too wide, cut when too many) and the OK button.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gfx/pixels/font.h"
#include "gfx/pixels/surface.h"

namespace gfx {

struct BoxLayout {
    Rect frame;  // on the screen; never outside it

    // The rest in the box's own pixels, (0, 0) at its top left.
    Rect titleBar;
    int captionX = 0;
    int captionBaseline = 0;
    Rect icon;  // empty without one
    Rect text;  // the lines' area: nothing of them is drawn outside it
    int firstBaseline = 0;
    int lineHeight = 0;
    std::vector<std::string> lines;  // those that fit, in order
    Rect button;
    int buttonBaseline = 0;
};

// The text's lines: split at line feeds, blanks kept, and a line wider than maxWidth broken at
// the last blank that lets it fit (the blanks at the break go), or inside a word that is wider
// than maxWidth on its own.
[[nodiscard]] std::vector<std::string> wrapText(const Font& font, std::string_view text,
                                                int maxWidth);

[[nodiscard]] BoxLayout layoutBox(const Font& font, Size screen, std::string_view caption,
                                  std::string_view text, bool withIcon);

}  // namespace gfx
