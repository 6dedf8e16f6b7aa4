#include "gfx/display/return_watch.h"

namespace gfx {

bool ReturnWatch::cameBack(const InputEvent& input, std::uint64_t nowMs)
{
    switch (input.kind) {
    case InputKind::KeyDown:
    case InputKind::SysKeyDown:
    case InputKind::LButtonDown:
    case InputKind::Touch: return true;
    case InputKind::PointerMove: break;
    default: return false;
    }
    // The first position anchors the second; a second gone by without a move that counted
    // starts another from where the pointer is.
    if (!anchored_ || nowMs - since_ > kPointerWindowMs) {
        anchored_ = true;
        x_ = input.x;
        y_ = input.y;
        since_ = nowMs;
        return false;
    }
    const long long dx = input.x - x_;
    const long long dy = input.y - y_;
    return dx * dx + dy * dy >= static_cast<long long>(kPointerPixels) * kPointerPixels;
}

}  // namespace gfx
