/*
 * Plays the screen, the clock and the user for a program's loop, driven by a script. Idle starts a
 * pass, moves the virtual clock on and runs the actions tied to that pass; pollInput moves
 * scheduled events that are due into ready_ and delivers from there, and waitInput advances the
 * clock until input comes or the time is up. Present settles whether the picture changed, and
 * message boxes are recorded and run with this display as their host.
 */
#include "gfx/headless/headless_display.h"

#include <algorithm>
#include <utility>

namespace gfx {

// The time is a point on the clock, not a delay; one already past runs at the next advance, even
// by 0.
void VirtualClock::at(std::uint64_t ms, std::function<void()> action)
{
    actions_.emplace(ms, std::move(action));
}

void VirtualClock::advance(std::uint64_t ms, const std::function<bool()>& stop)
{
    const std::uint64_t end = nowMs_ + ms;
    while (!actions_.empty() && actions_.begin()->first <= end) {
        // Taken out before it is called, so an action may schedule more; those that fall due by
        // end run in this same loop.
        auto node = actions_.extract(actions_.begin());
        // An action sees its own time: from 100, advance(50) runs one due at 120 with the clock at
        // 120 and ends at 150. An overdue one does not turn the clock back.
        nowMs_ = std::max(nowMs_, node.key());
        node.mapped()();
        // A stop leaves the clock at that action's time, with later actions still waiting.
        if (stop && stop()) return;
    }
    nowMs_ = end;
}

HeadlessDisplay::HeadlessDisplay(Size screen)
    : screen_(screen.width, screen.height, PixelFormat::Xrgb32), changes_(screen.height)
{
}

void HeadlessDisplay::present()
{
    ++presents_;
    // A new picture where the drawing changed pixels (where the presented frame is kept, as a
    // real display compares), or marked rows.
    bool changed = changes_.any();
    if (keepPresented_) {
        takeChangedRects(screen_, compared_, &changes_, false, blocks_);
        for (const Rect& block : blocks_) copyBlock(screen_, block, presented_);
        changed = !blocks_.empty();
    }
    changes_.clear();
    if (frameRate_) {
        if (changed) frameRate_->countPicture();
        frameRate_->tick(clock_.nowMs());
    }
}

void HeadlessDisplay::keepPresentedFrame()
{
    keepPresented_ = true;
    // Both copies start equal to the screen, so the marks made so far have nothing left to report.
    presented_ = screen_;
    compared_ = screen_;
    changes_.clear();
}

void HeadlessDisplay::inputAfterPass(std::uint64_t pass, const InputEvent& e)
{
    scheduled_.emplace(pass, e);
}

void HeadlessDisplay::keyAfterPass(std::uint64_t pass, unsigned vk, bool repeat)
{
    InputEvent e;
    e.kind = InputKind::KeyDown;
    e.vk = vk;
    e.repeat = repeat;
    inputAfterPass(pass, e);
}

void HeadlessDisplay::sysKeyAfterPass(std::uint64_t pass, unsigned vk, bool alt)
{
    InputEvent e;
    e.kind = InputKind::SysKeyDown;
    e.vk = vk;
    e.alt = alt;
    inputAfterPass(pass, e);
}

void HeadlessDisplay::inputNow(const InputEvent& e) { ready_.push_back(e); }

void HeadlessDisplay::onPass(std::uint64_t pass, std::function<void()> action)
{
    actions_.emplace(pass, std::move(action));
}

void HeadlessDisplay::afterPass(std::uint64_t pass, std::function<void()> action)
{
    afterActions_.emplace(pass, std::move(action));
}

void HeadlessDisplay::onMessageBox(std::function<BoxAnswer(const MessageBoxRecord&)> handler)
{
    boxHandler_ = std::move(handler);
}

void HeadlessDisplay::idle()
{
    ++passes_;
    inPass_ = true;
    // The clock goes first, so clock actions run before those of the pass, which see the new time.
    clock_.advance(msPerPass_);
    if (frameRate_) {
        frameRate_->countPass();
        frameRate_->tick(clock_.nowMs());
    }
    while (!actions_.empty() && actions_.begin()->first <= passes_) {
        auto node = actions_.extract(actions_.begin());
        node.mapped()();
    }
}

const Surface& HeadlessDisplay::picture()
{
    if (!frameRate_) return seen();
    frameRate_->tick(clock_.nowMs());
    return frameRate_->over(seen(), seen().size());
}

bool HeadlessDisplay::pollInput(InputEvent& out)
{
    // A pass in progress does not count: during pass 3 this is 2, so entries for pass 3 wait until
    // it is over.
    const std::uint64_t completed = passes_ - (inPass_ ? 1 : 0);
    // These run before the scheduled events are moved, so input they add with inputNow is
    // delivered ahead of events that fall due at the same poll.
    while (!afterActions_.empty() && afterActions_.begin()->first <= completed) {
        auto node = afterActions_.extract(afterActions_.begin());
        node.mapped()();
    }
    while (!scheduled_.empty() && scheduled_.begin()->first <= completed) {
        ready_.push_back(scheduled_.begin()->second);
        scheduled_.erase(scheduled_.begin());
    }
    if (ready_.empty()) return false;
    out = ready_.front();
    ready_.pop_front();
    return true;
}

void HeadlessDisplay::waitInput(std::uint32_t maxMs)
{
    if (!ready_.empty()) return;
    if (!inPass_ && !scheduled_.empty()) {
        // No idle pass will come while the loop waits, so what was due after a later pass is
        // due now. (A wait within a pass is followed by further passes.)
        ready_.push_back(scheduled_.begin()->second);
        scheduled_.erase(scheduled_.begin());
        return;
    }
    const auto inputCame = [this] { return !ready_.empty(); };
    if (maxMs != UINT32_MAX) {
        clock_.advance(maxMs, inputCame);
        return;
    }
    // Nothing left in the script but what the clock brings: wait for that.
    while (clock_.hasActions()) {
        const std::uint64_t next = clock_.nextActionMs();
        // The subtraction is unsigned, so an overdue action, say 80 when the clock shows 100, must
        // give 0, which still runs it.
        clock_.advance(next > clock_.nowMs() ? next - clock_.nowMs() : 0, inputCame);
        if (inputCame()) return;
    }
    // Nothing left could ever arrive.
    InputEvent quit;
    quit.kind = InputKind::Quit;
    ready_.push_back(quit);
}

BoxAnswer HeadlessDisplay::messageBox(const BoxRequest& box)
{
    MessageBoxRecord r;
    r.text = std::string(box.text);
    r.caption = std::string(box.caption);
    r.icon = box.icon;
    r.buttons = box.buttons;
    r.afterPass = passes_;
    // Recorded before the box runs, because nextBoxEvent hands boxes_.back() to the handler.
    boxes_.push_back(r);

    return runModalBox(box, screen_.size(), *this);
}

void HeadlessDisplay::showBox(const ModalBox* box)
{
    boxOpen_ = box != nullptr;
    if (box)
        box->compose(screen_, seen_);
    else
        seen_ = Surface();
}

InputEvent HeadlessDisplay::nextBoxEvent()
{
    // Every box has the one OK button, which Return presses.
    if (boxHandler_) boxHandler_(boxes_.back());
    InputEvent ok;
    ok.vk = VK_RETURN;
    return ok;
}

void HeadlessDisplay::windowShown(const WindowInfo& info)
{
    windowVisible_ = true;
    window_.title = info.title;
    window_.topmost = info.topmost;
    window_.icon32 = info.icon32;
    window_.icon16 = info.icon16;
}

}  // namespace gfx
