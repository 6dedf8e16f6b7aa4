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
    // The first position is where the pointer rests. A move a second or more after the one
    // that began the second measured starts another, from where the pointer last was.
    if (!known_) {
        known_ = true;
        lastX_ = x_ = input.x;
        lastY_ = y_ = input.y;
        since_ = nowMs;
        return false;
    }
    if (nowMs - since_ > kPointerWindowMs) {
        x_ = lastX_;
        y_ = lastY_;
        since_ = nowMs;
    }
    lastX_ = input.x;
    lastY_ = input.y;
    const long long dx = input.x - x_;
    const long long dy = input.y - y_;
    return dx * dx + dy * dy >= static_cast<long long>(kPointerPixels) * kPointerPixels;
}

}  // namespace gfx
