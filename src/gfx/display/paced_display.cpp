/*
 * Runs the loop between a program and its window: events are pumped into a queue and handed out
 * one at a time, and frames are shown as they fall due. Idle passes and polls of an empty queue
 * count down the pacer, and only the pass it picks goes on to service(). Waits and sleeps block
 * until their deadline or the next frame, whichever is sooner. startPacing() sets the times they
 * work from.
 */
#include "gfx/display/paced_display.h"

#include <algorithm>
#include <ctime>

namespace gfx {

std::uint64_t PacedDisplay::SteadyClock::nowMs() const
{
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - start_)
                                          .count());
}

void PacedDisplay::SteadyClock::sleep(std::uint32_t ms)
{
    display_.sleepShowingFrames(ms);
    display_.serviceNextCall();
}

std::int64_t PacedDisplay::SteadyClock::wallTime() const { return ::time(nullptr); }

void PacedDisplay::startPacing(int hz)
{
    presents_.startPacing(hz);
    const std::uint64_t now = paceTicks();
    pacer_.start(now, PacedPresents::ticksPerMs());
    nextPump_ = now + PacedPresents::ticksPerMs();
}

bool PacedDisplay::waitShowingFrame(std::uint64_t now, std::uint64_t deadline)
{
    const bool frame = presents_.frameDueWithin(deadline);
    if (waitUntil(now, frame ? std::max(now, presents_.nextPresent()) : deadline)) return true;
    // The wait may end before the frame is due, so the clock is read again.
    if (frame && paceTicks() >= presents_.nextPresent()) presents_.presentNow();
    return false;
}

void PacedDisplay::sleepShowingFrames(std::uint32_t ms)
{
    presents_.showKeyOnceDrawn();
    const std::uint64_t deadline = paceTicks() + std::uint64_t{ms} * PacedPresents::ticksPerMs();
    for (;;) {
        const std::uint64_t now = paceTicks();
        if (now >= deadline || sleepsCut()) return;
        const bool frame = presents_.frameDueWithin(deadline);
        // The result is dropped: input that comes is left queued and the loop sleeps out the rest.
        sleepUntil(now, frame ? std::max(now, presents_.nextPresent()) : deadline);
        if (frame && paceTicks() >= presents_.nextPresent()) presents_.presentNow();
    }
}

void PacedDisplay::idle()
{
    presents_.showKeyOnceDrawn();
    presents_.countPass();
    if (pacer_.tick()) service();
}

void PacedDisplay::service()
{
    const std::uint64_t now = paceTicks();
    // Must follow each tick() that returned true: it reloads the countdown, which would otherwise
    // wrap below 0 and put off the next read for billions of passes.
    pacer_.read(now);
    if (now >= nextPump_) {
        pump();
        nextPump_ = now + PacedPresents::ticksPerMs();
        followDesktop();
    }
    presents_.atFrame(now);
}

bool PacedDisplay::pollInput(InputEvent& out)
{
    // Cheap when nothing is due; the loop calls this on every pass.
    if (queue_.empty() && pacer_.tick()) service();
    if (!queue_.pop(out)) return false;
    if (out.kind == InputKind::KeyDown) presents_.showDrawnBeforeKey();
    pacer_.relearn();
    return true;
}

void PacedDisplay::waitInput(std::uint32_t maxMs)
{
    presents_.showKeyOnceDrawn();
    pump();
    // UINT32_MAX waits without a limit; 16 ms is 16,000,000 ticks from now.
    const std::uint64_t deadline =
        maxMs == UINT32_MAX ? UINT64_MAX
                            : paceTicks() + std::uint64_t{maxMs} * PacedPresents::ticksPerMs();
    while (queue_.empty()) {
        const std::uint64_t now = paceTicks();
        if (now >= deadline || waitShowingFrame(now, deadline)) break;
    }
    pump();
    followDesktop();
    serviceNextCall();
}

BoxAnswer PacedDisplay::messageBox(const BoxRequest& request)
{
    // Keys pressed before the box opened are the program's; those pressed while it is open
    // are the box's. A close request already there ends the program before anyone could
    // answer the box.
    pump();
    if (queue_.closeWaiting()) return BoxAnswer::Ok;
    // Set aside while the box is open, whichever way a backend feeds its box.
    InputQueue programs = queue_.takeAll();
    const BoxAnswer answer = runBox(request);
    // The older input goes back in front, so the program still reads everything in order of
    // arrival.
    queue_.putBackBefore(std::move(programs));
    nextPump_ = paceTicks() + PacedPresents::ticksPerMs();
    serviceNextCall();
    return answer;
}

}  // namespace gfx
