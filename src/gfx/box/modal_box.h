// The platform's modal message box, drawn by the platform itself for every display: a layer
// over the screen that leaves the program's pixels as they are, and the box's own handling of
// keys and clicks. A display shows the layer over its screen while the box is open and hands
// the box every input event until it closes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "gfx/box/layout.h"
#include "gfx/display/display.h"
#include "gfx/pixels/font.h"
#include "gfx/pixels/surface.h"

namespace gfx {

// What one input event did to an open box.
enum class BoxStep : std::uint8_t {
    Open,         // swallowed: the box stays and nothing reaches the program
    Ok,           // closed by its OK button: Return, Space, Escape or a click on it
    Interrupted,  // the desktop asks the program to close: the box goes, the request is the
                  // program's
};

// The box's answer to an input event; `armed` is the OK button held down by the mouse (a click
// is a press and a release on the button).
[[nodiscard]] BoxStep boxInput(const InputEvent& e, const Rect& okButton, bool& armed);

class ModalBox {
public:
    // Centred on a screen of the given size and never larger than it, its text in `font` (a
    // TrueType file). A font that does not load is a broken build: std::runtime_error.
    ModalBox(const BoxRequest& request, Size screen,
             std::span<const unsigned char> font = embeddedUiFont());
    ~ModalBox();
    ModalBox(const ModalBox&) = delete;
    ModalBox& operator=(const ModalBox&) = delete;

    // Where the layer goes on the screen.
    [[nodiscard]] Rect bounds() const { return layout_.frame; }
    // The box's pixels, bounds() large.
    [[nodiscard]] const Surface& layer() const { return layer_; }
    [[nodiscard]] const BoxLayout& layout() const { return layout_; }
    // The OK button on the screen.
    [[nodiscard]] Rect okButton() const;

    // Hands the box one input event (positions in screen pixels).
    BoxStep handle(const InputEvent& e);
    // True once after the layer's pixels changed (the button pressed or let go).
    [[nodiscard]] bool takeChanged();

    // Puts the layer onto `picture`, a copy of the screen: what a person sees.
    void drawOver(Surface& picture) const;
    // `picture` becomes `screen` with the layer over it.
    void compose(const Surface& screen, Surface& picture) const;

private:
    void paint();

    std::unique_ptr<Font> font_;
    BoxIcon icon_;
    std::string caption_;
    BoxLayout layout_;
    Surface layer_;
    bool armed_ = false;
    bool changed_ = false;
};

}  // namespace gfx
