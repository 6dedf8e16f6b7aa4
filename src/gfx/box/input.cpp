// The keys and clicks of an open box. A box whose only button is OK answers OK to Return,
// Space and Escape alike; everything else is the box's and goes nowhere.
#include "gfx/box/modal_box.h"

#include "gfx/display/keys.h"

namespace gfx {
namespace {

bool inside(const Rect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

BoxStep boxInput(const InputEvent& e, const Rect& okButton, bool& armed)
{
    switch (e.kind) {
    case InputKind::KeyDown:
        return e.vk == VK_RETURN || e.vk == VK_SPACE || e.vk == VK_ESCAPE ? BoxStep::Ok
                                                                          : BoxStep::Open;
    case InputKind::LButtonDown: armed = inside(okButton, e.x, e.y); return BoxStep::Open;
    case InputKind::LButtonUp: {
        const bool click = armed && inside(okButton, e.x, e.y);
        armed = false;
        return click ? BoxStep::Ok : BoxStep::Open;
    }
    case InputKind::Close:
    case InputKind::Quit: return BoxStep::Interrupted;
    case InputKind::KeyUp:
    case InputKind::SysKeyDown:
    case InputKind::SysKeyUp:
    case InputKind::PointerMove:
    case InputKind::Touch: return BoxStep::Open;
    }
    return BoxStep::Open;
}

}  // namespace gfx
