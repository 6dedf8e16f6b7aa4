/*
 * Keeps an open message box as a painted surface of its own and copies it over a picture of the
 * screen on request. The constructor loads the font, lays the box out and paints it; afterwards
 * handle repaints only when an event changed whether the button is held, and takeChanged reports
 * that once. The layout inside the box counts from the frame's top left, so okButton adds that
 * corner and drawOver subtracts it.
 */
#include "gfx/box/modal_box.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "gfx/box/paint.h"

namespace gfx {
namespace {

constexpr float kTextPixelsPerEm = 13.0f;

}  // namespace

// The caption is copied because the request only views it and later repaints need it.
ModalBox::ModalBox(const BoxRequest& request, Size screen, std::span<const unsigned char> font)
    : font_(Font::load(font, kTextPixelsPerEm)), icon_(request.icon), caption_(request.caption)
{
    // A box nobody can see would still wait for its answer.
    if (!font_) throw std::runtime_error("the message box's font does not load");
    layout_ = layoutBox(*font_, screen, request.caption, request.text, icon_ != BoxIcon::None);
    layer_ = Surface(layout_.frame.width(), layout_.frame.height(), PixelFormat::Xrgb32);
    paint();
}

ModalBox::~ModalBox() = default;

Rect ModalBox::okButton() const
{
    return layout_.button.offset(layout_.frame.left, layout_.frame.top);
}

BoxStep ModalBox::handle(const InputEvent& e)
{
    const bool wasArmed = armed_;
    const BoxStep step = boxInput(e, okButton(), armed_);
    if (armed_ != wasArmed) {
        paint();
        changed_ = true;
    }
    return step;
}

bool ModalBox::takeChanged() { return std::exchange(changed_, false); }

void ModalBox::paint()
{
    if (!layer_.empty()) paintBox(layer_, layout_, *font_, caption_, icon_, armed_);
}

void ModalBox::drawOver(Surface& picture) const
{
    // Clipped to the picture, so a picture smaller than the screen the box was laid out for gets
    // just the part that overlaps.
    const Rect on = layout_.frame.intersect(picture.bounds());
    for (int y = on.top; y < on.bottom; ++y) {
        const auto from = layer_.row32(y - layout_.frame.top);
        const auto to = picture.row32(y);
        std::copy(from.begin() + (on.left - layout_.frame.left),
                  from.begin() + (on.right - layout_.frame.left), to.begin() + on.left);
    }
}

void ModalBox::compose(const Surface& screen, Surface& picture) const
{
    picture = screen;
    drawOver(picture);
}

}  // namespace gfx
