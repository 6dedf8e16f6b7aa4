#include "gfx/display/unattended_display.h"

#include <algorithm>

namespace gfx {

UnattendedDisplay::UnattendedDisplay(Display& shown, Autopilot plan) : shown_(shown), plan_(plan)
{
    const std::uint64_t now = clock_.nowMs();
    nextCycle_ = now + plan_.cycleMs;
    pacer_.start(now, kLookEveryMs);
}

InputEvent UnattendedDisplay::nextKey()
{
    InputEvent key;
    key.kind = InputKind::KeyDown;
    key.vk = kNextKey;
    return key;
}

bool UnattendedDisplay::cycleDue()
{
    if (plan_.cycleMs == 0 || !pacer_.tick()) return false;
    const std::uint64_t now = clock_.nowMs();
    pacer_.read(now);
    if (now < nextCycle_) return false;
    // On the beat, whatever a slow step made late; beats missed altogether are skipped, not
    // made up for with a burst of screens.
    nextCycle_ += plan_.cycleMs;
    if (nextCycle_ <= now) nextCycle_ = now + plan_.cycleMs;
    return true;
}

bool UnattendedDisplay::fromShown(InputEvent& out)
{
    while (shown_.pollInput(out)) {
        if (!plan_.endsOnReturn || out.kind == InputKind::Close || out.kind == InputKind::Quit)
            return true;
        if (closed_ || !watch_.cameBack(out, clock_.nowMs())) continue;  // not the program's
        closed_ = true;
        out = InputEvent{.kind = InputKind::Close};
        return true;
    }
    return false;
}

bool UnattendedDisplay::pollInput(InputEvent& out)
{
    if (fromShown(out)) return true;
    if (keysOwed_ > 0) {
        --keysOwed_;
    } else if (!cycleDue()) {
        return false;
    }
    out = nextKey();
    pacer_.relearn();  // another screen: its passes may cost something else
    return true;
}

void UnattendedDisplay::waitInput(std::uint32_t maxMs)
{
    if (keysOwed_ > 0) return;
    if (plan_.cycleMs != 0) {
        const std::uint64_t now = clock_.nowMs();
        const std::uint64_t untilCycle = nextCycle_ > now ? nextCycle_ - now : 0;
        maxMs = static_cast<std::uint32_t>(std::min<std::uint64_t>(maxMs, untilCycle));
    }
    shown_.waitInput(maxMs);
    pacer_.readNext();
}

BoxAnswer UnattendedDisplay::messageBox(const BoxRequest& /*box*/)
{
    // Answered as the person would have answered it, who is not there to read it; the cycle
    // counts from here, where the show starts.
    if (!answeredOne_) keysOwed_ = plan_.firstKeys;
    answeredOne_ = true;
    nextCycle_ = clock_.nowMs() + plan_.cycleMs;
    pacer_.readNext();
    return BoxAnswer::Ok;
}

}  // namespace gfx
