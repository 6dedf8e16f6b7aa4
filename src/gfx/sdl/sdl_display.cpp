// The real screen through SDL2: the Display calls, made of the display's parts: SDL's start and
// end (connection.h), where the window goes (placement.h), the screen and its paced presents
// (display/paced_presents.h), and SDL's events as input (events.h). The platform's message box is
// shown as a layer over the screen; the waits show what was drawn at the display's next frame
// within them.
#include "gfx/sdl/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <memory>
#include <thread>

#include "gfx/box/modal_loop.h"
#include "gfx/display/paced_presents.h"
#include "gfx/display/pass_pacer.h"
#include "gfx/sdl/connection.h"
#include "gfx/sdl/events.h"
#include "gfx/sdl/foreign_window.h"
#include "gfx/sdl/placement.h"
#include "gfx/sdl/present.h"
#include "gfx/sdl/x_probe.h"
#include "gfx/system/startup_watch.h"

namespace gfx {

namespace {

class SdlDisplay;

class SdlClock final : public Clock {
public:
    explicit SdlClock(SdlDisplay& display) : display_(display) {}
    [[nodiscard]] std::uint64_t nowMs() const override
    {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - start_)
                                              .count());
    }
    void sleep(std::uint32_t ms) override;
    [[nodiscard]] std::int64_t wallTime() const override { return ::time(nullptr); }

private:
    SdlDisplay& display_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class SdlDisplay final : public Display, private BoxHost, private sdl::EventRoute {
public:
    SdlDisplay() = default;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;
    ~SdlDisplay() override = default;

    bool open(const SdlDisplayOptions& options, std::string& whyNot);
    // No window: a screen of `size` shown through `presenter` alone.
    void presentThrough(std::unique_ptr<Presenter> presenter, Size size, PresentStats* stats);

    [[nodiscard]] Size screenSize() const override { return presents_.screenSize(); }
    Surface& screen() override { return presents_.screen(); }
    ChangedRows* screenChanges() override { return &presents_.changes(); }
    // Never more often than the display shows frames: one asked for sooner is left to the
    // next frame, which the idle passes and the waits (woken for it) bring.
    void present() override { presents_.present(); }
    [[nodiscard]] int refreshRate() const override { return presents_.refreshRate(); }
    void idle() override;
    [[nodiscard]] std::uint32_t msUntilFrame() const override { return presents_.msUntilFrame(); }
    bool pollInput(InputEvent& out) override;
    void waitInput(std::uint32_t maxMs) override;
    BoxAnswer messageBox(const BoxRequest& request) override;
    void showCursor(bool shown) override
    {
        if (!placement_.foreign()) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    }
    void windowShown(const WindowInfo& info) override;
    void windowDestroyed() override { placement_.hide(); }
    Clock& clock() override { return clock_; }

private:
    friend class SdlClock;
    // Sleeps that show what was drawn at the display's next frame within them.
    void sleepShowingFrames(std::uint32_t ms);
    void serviceNextCall() { pacer_.readNext(); }
    bool openPresenter(std::string& whyNot)
    {
        std::unique_ptr<Presenter> presenter = sdl::openWindowPresenter(
            placement_.window(), placement_.foreign(), connection_, whyNot);
        if (!presenter) return false;
        presents_.presentThrough(std::move(presenter));
        return true;
    }
    // The timed part of an idle pass: pump SDL every millisecond, present when a frame is due.
    void service();

    // The message box's modal loop.
    void showBox(const ModalBox* box) override
    {
        overlay_.show(box);
        presents_.showOverlay(overlay_.shown() ? &overlay_ : nullptr);
    }
    InputEvent nextBoxEvent() override;
    void passOn(const InputEvent& event) override { events_.push(event); }

    // The events that are not the program's input.
    void windowExposed() override { presents_.repaint(); }
    bool takesInput(const InputEvent& input) override;
    [[nodiscard]] std::pair<int, int> toPicture(int x, int y) const override
    {
        return presents_.toPicture(x, y);
    }

    // Declared in the order they start; they end the other way round (SDL_Quit last).
    sdl::Connection connection_;
    sdl::Placement placement_;
    SdlClock clock_{*this};
    PacedPresents presents_{clock_};
    BoxOverlay overlay_;  // the open box, over the screen
    sdl::Events events_{*this};
    PassPacer pacer_;  // which passes read the clock
};

void SdlClock::sleep(std::uint32_t ms)
{
    display_.sleepShowingFrames(ms);
    display_.serviceNextCall();
}

bool SdlDisplay::open(const SdlDisplayOptions& options, std::string& whyNot)
{
    const bool foreign = options.into.has_value();
    presents_.countInto(options.stats);
    if (options.frameRate) presents_.showFrameRate();
    if (foreign) events_.watchForeignWindow();
    if (options.watchPresence) events_.watchPresence();
    if (!connection_.startEvents(foreign, whyNot)) return false;
    const StartupWatch watch(sdl::Connection::displayToWatch());
    // A hack the daemon ends while it starts still ends as a hack does (the watch puts the
    // handler back afterwards, as it found it).
    if (foreign) sdl::endAtOnceOnSigterm();

    std::optional<sdl::XScreen> x;
    if (!connection_.startVideo(x, whyNot) ||
        !placement_.chooseHead(connection_, x, options.head, whyNot))
        return false;
    presents_.startPacing(placement_.refreshRate());
    const std::uint64_t now = paceTicks();
    pacer_.start(now, presents_.ticksPerMs());
    events_.startPumping(now, presents_.ticksPerMs());
    if (!placement_.openWindow(connection_, options, whyNot) || !openPresenter(whyNot))
        return false;
    if (foreign && options.into->root && options.place)
        *options.place = sdl::placeAmongMonitors(x->heads, x->number);
    presents_.makeScreen(placement_.screenSize());
    SDL_StopTextInput();
    return true;
}

void SdlDisplay::presentThrough(std::unique_ptr<Presenter> presenter, Size size,
                                PresentStats* stats)
{
    presents_.presentThrough(std::move(presenter));
    presents_.countInto(stats);
    presents_.makeScreen(size);
}

void SdlDisplay::sleepShowingFrames(std::uint32_t ms)
{
    presents_.showKeyOnceDrawn();
    const std::uint64_t tick = presents_.ticksPerMs();
    const std::uint64_t deadline = paceTicks() + std::uint64_t{ms} * tick;
    for (;;) {
        const std::uint64_t now = paceTicks();
        if (now >= deadline || events_.closeAsked()) return;
        const std::uint64_t until =
            presents_.frameDueWithin(deadline) ? std::max(now, presents_.nextPresent()) : deadline;
        const auto part = static_cast<std::uint32_t>((until - now + tick - 1) / tick);
        if (part > 0) {
            const std::chrono::microseconds wait((until - now) * 1000 / tick);
            if (placement_.foreign())
                events_.sleepWatchingWindow(wait);
            else
                std::this_thread::sleep_for(wait);
        }
        if (until != deadline) presents_.presentNow();
    }
}

void SdlDisplay::idle()
{
    presents_.showKeyOnceDrawn();
    presents_.countPass();
    if (pacer_.tick()) service();
}

void SdlDisplay::service()
{
    const std::uint64_t now = paceTicks();
    pacer_.read(now);
    if (events_.atTick(now)) placement_.followHeads();
    presents_.atFrame(now);
}

bool SdlDisplay::pollInput(InputEvent& out)
{
    // Cheap when nothing is due; the loop calls this on every pass.
    if (events_.empty() && pacer_.tick()) service();
    if (!events_.pop(out)) return false;
    if (out.kind == InputKind::KeyDown) presents_.showDrawnBeforeKey();
    pacer_.relearn();
    return true;
}

void SdlDisplay::waitInput(std::uint32_t maxMs)
{
    presents_.showKeyOnceDrawn();
    events_.pump();
    const bool endless = maxMs == UINT32_MAX;
    const std::uint64_t tick = presents_.ticksPerMs();
    const std::uint64_t deadline = endless ? UINT64_MAX : paceTicks() + std::uint64_t{maxMs} * tick;
    // Woken at the display's next frame within the wait, if something is left to show then.
    while (events_.empty()) {
        const std::uint64_t now = paceTicks();
        if (now >= deadline) break;
        const bool frame = presents_.frameDueWithin(deadline);
        const std::uint64_t until = frame ? std::max(now, presents_.nextPresent()) : deadline;
        const int timeout = !frame && endless ? -1
                                              : static_cast<int>(std::min<std::uint64_t>(
                                                    (until - now + tick - 1) / tick, INT_MAX));
        if (events_.waitOne(timeout)) break;
        if (frame && paceTicks() >= presents_.nextPresent()) presents_.presentNow();
    }
    events_.pump();
    placement_.followHeads();
    serviceNextCall();
}

BoxAnswer SdlDisplay::messageBox(const BoxRequest& request)
{
    // Keys pressed before the box opened are the program's; those pressed while it is open
    // are the box's. A close request already there ends the program before anyone could
    // answer the box.
    events_.pump();
    if (events_.closeWaiting()) return BoxAnswer::Ok;
    const BoxAnswer answer = runModalBox(request, presents_.screenSize(), *this);
    events_.pumpLater(paceTicks());
    serviceNextCall();
    return answer;
}

// The box waits for its input in slices of this length, so that SDL pumps its events (a
// signal's quit among them) at least this often; only an event ends the box.
constexpr int kBoxWaitSliceMs = 250;

InputEvent SdlDisplay::nextBoxEvent()
{
    for (;;) {
        if (const auto input = events_.nextForBox(kBoxWaitSliceMs)) return *input;
        placement_.followHeads();
    }
}

bool SdlDisplay::takesInput(const InputEvent& input)
{
    if (!placement_.switches(input)) return false;
    placement_.switchPlacement();
    return true;
}

void SdlDisplay::windowShown(const WindowInfo& info)
{
    placement_.show(info);
    presents_.presentNow();
}

}  // namespace

std::unique_ptr<Display> sdlDisplayPresentingThrough(std::unique_ptr<Presenter> presenter,
                                                     Size size, PresentStats* stats)
{
    auto display = std::make_unique<SdlDisplay>();
    display->presentThrough(std::move(presenter), size, stats);
    return display;
}

std::size_t desktopHeads()
{
    if (!sdl::x11Wanted()) return 1;
    const StartupWatch watch(sdl::Connection::displayToWatch());
    std::string whyNot;
    const std::optional<sdl::XScreen> x = sdl::probeX(whyNot);
    return x && !x->heads.empty() ? x->heads.size() : 1;
}

std::unique_ptr<Display> openSdlDisplay(std::string& whyNot, const SdlDisplayOptions& options)
{
    auto display = std::make_unique<SdlDisplay>();
    if (!display->open(options, whyNot)) return nullptr;
    return display;
}

}  // namespace gfx
