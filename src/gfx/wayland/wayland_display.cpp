// The real screen on a Wayland compositor: the Display calls, made of the display's parts: the
// connection and its globals (connection.h), the surface and its buffers (surface.h), where the
// window goes (placement.h) and the seats' input (input.h). The presents are the desktops'
// paced ones (display/paced_presents.h), at most one a frame callback; the waits and sleeps
// dispatch the compositor's events and show what was drawn at the display's next frame within
// them; the platform's message box is shown as a layer over the screen.
#include "gfx/wayland/wayland_display.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <optional>

#include "gfx/box/modal_loop.h"
#include "gfx/display/paced_presents.h"
#include "gfx/display/pass_pacer.h"
#include "gfx/system/close_signals.h"
#include "gfx/system/startup_watch.h"
#include "gfx/wayland/connection.h"
#include "gfx/wayland/input.h"
#include "gfx/wayland/placement.h"
#include "gfx/wayland/surface.h"

namespace gfx {

namespace {

class WaylandDisplay;

class WaylandClock final : public Clock {
public:
    explicit WaylandClock(WaylandDisplay& display) : display_(display) {}
    [[nodiscard]] std::uint64_t nowMs() const override
    {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - start_)
                                              .count());
    }
    void sleep(std::uint32_t ms) override;
    [[nodiscard]] std::int64_t wallTime() const override { return ::time(nullptr); }

private:
    WaylandDisplay& display_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class WaylandDisplay final : public Display,
                             private BoxHost,
                             private wl::InputRoute,
                             private wl::PlacementEvents,
                             private wl::SurfaceEvents {
public:
    WaylandDisplay() = default;
    WaylandDisplay(const WaylandDisplay&) = delete;
    WaylandDisplay& operator=(const WaylandDisplay&) = delete;
    ~WaylandDisplay() override = default;

    bool open(const DisplayOptions& options, std::string& whyNot);

    [[nodiscard]] Size screenSize() const override { return presents_.screenSize(); }
    Surface& screen() override { return presents_.screen(); }
    ChangedRows* screenChanges() override { return &presents_.changes(); }
    // Never more often than the display shows frames, nor while the compositor has not shown
    // the last: one asked for sooner is left to the next frame.
    void present() override { presents_.present(); }
    [[nodiscard]] int refreshRate() const override { return presents_.refreshRate(); }
    void idle() override;
    [[nodiscard]] std::uint32_t msUntilFrame() const override { return presents_.msUntilFrame(); }
    bool pollInput(InputEvent& out) override;
    void waitInput(std::uint32_t maxMs) override;
    BoxAnswer messageBox(const BoxRequest& request) override;
    void showCursor(bool shown) override { input_.showCursor(shown); }
    void windowShown(const WindowInfo& info) override;
    // The window goes with the display (placement.h).
    Clock& clock() override { return clock_; }

private:
    friend class WaylandClock;
    bool connect(const DisplayOptions& options, std::string& whyNot);
    // Sleeps that show what was drawn at the display's next frame within them.
    void sleepShowingFrames(std::uint32_t ms);
    void serviceNextCall() { pacer_.readNext(); }
    // The timed part of an idle pass: the compositor's events every millisecond, a present
    // when a frame is due.
    void service();
    // Everything that came: the compositor's events, the signals, the keys' repeats.
    void pump();
    // Waits until `until` (in pace ticks; UINT64_MAX: without a limit) or until something
    // comes, the held key's next repeat included, then takes what came.
    void waitUntil(std::uint64_t until);
    void takeWhatCame();

    // The message box's modal loop.
    void showBox(const ModalBox* box) override
    {
        overlay_.show(box);
        presents_.showOverlay(overlay_.shown() ? &overlay_ : nullptr);
    }
    InputEvent nextBoxEvent() override;
    void passOn(const InputEvent& event) override { input_.push(event); }

    // The input that is not simply the program's.
    [[nodiscard]] bool ours(const wl_surface* surface) const override
    {
        return picture_ && surface == picture_->surface();
    }
    bool takesInput(const InputEvent& input) override;
    [[nodiscard]] std::pair<int, int> toPicture(double x, double y) const override
    {
        const auto [bx, by] = picture_->toBuffer(x, y);
        return presents_.toPicture(bx, by);
    }
    // The window's size or scale changed.
    void resized() override { repaint(); }
    void rescaled() override { repaint(); }
    void closeAsked() override { input_.push(InputEvent{.kind = InputKind::Close}); }
    void repaint()
    {
        if (!presents_.screen().empty()) presents_.repaint();
    }

    // Declared in the order they start; they end the other way round (the connection last).
    wl::Connection connection_;
    WaylandClock clock_{*this};
    PacedPresents presents_{clock_};  // owns the surface's picture
    BoxOverlay overlay_;              // the open box, over the screen
    wl::SurfacePicture* picture_ = nullptr;
    std::unique_ptr<wl::Placement> placement_;
    wl::Input input_{connection_, *this};
    std::optional<CloseSignals> signals_;
    PassPacer pacer_;  // which passes read the clock
    std::uint64_t nextPump_ = 0;
};

void WaylandClock::sleep(std::uint32_t ms)
{
    display_.sleepShowingFrames(ms);
    display_.serviceNextCall();
}

bool WaylandDisplay::connect(const DisplayOptions& options, std::string& whyNot)
{
    if (!connection_.open(whyNot)) return false;
    auto picture =
        std::make_unique<wl::SurfacePicture>(connection_, static_cast<wl::SurfaceEvents&>(*this));
    picture_ = picture.get();
    presents_.presentThrough(std::move(picture));
    placement_ = std::make_unique<wl::Placement>(connection_, *picture_,
                                                 static_cast<wl::PlacementEvents&>(*this));
    if (!placement_->chooseHead(options.head, whyNot)) return false;
    // libdecor's plugins say what they miss on stderr; the show says it in its own line.
    const bool opened =
        withStderrSilenced([&] { return placement_->openWindow(options.placement, whyNot); });
    if (!opened) return false;
    input_.start();
    connection_.roundtrip();  // the seats' keyboards and pointers, and their keymaps
    return true;
}

bool WaylandDisplay::open(const DisplayOptions& options, std::string& whyNot)
{
    presents_.countInto(options.stats);
    if (options.frameRate) presents_.showFrameRate();
    if (options.watchPresence) input_.watchPresence();
    {
        const std::string name = wl::Connection::displayName();
        const StartupWatch watch(name.c_str());
        if (!connect(options, whyNot)) return false;
    }
    // After the watch, which puts back what it found.
    signals_.emplace();
    presents_.startPacing(placement_->refreshRate());
    const std::uint64_t now = paceTicks();
    pacer_.start(now, PacedPresents::ticksPerMs());
    nextPump_ = now + PacedPresents::ticksPerMs();
    presents_.makeScreen(placement_->screenSize());
    return true;
}

void WaylandDisplay::takeWhatCame()
{
    if (signals_ && signals_->take()) input_.push(InputEvent{.kind = InputKind::Close});
    input_.repeatUntil(paceTicks());
}

void WaylandDisplay::pump()
{
    connection_.pump();
    takeWhatCame();
}

void WaylandDisplay::waitUntil(std::uint64_t until)
{
    if (const auto repeat = input_.nextRepeat()) until = std::min(until, *repeat);
    std::optional<std::chrono::microseconds> timeout;
    if (until != UINT64_MAX) {
        const std::uint64_t now = paceTicks();
        const std::uint64_t left = until > now ? until - now : 0;
        // Rounded up: a wait that ends early only comes round again.
        timeout = std::chrono::microseconds((left + 999) / 1000);
    }
    connection_.await(timeout, signals_ ? signals_->fd() : -1);
    takeWhatCame();
}

void WaylandDisplay::sleepShowingFrames(std::uint32_t ms)
{
    presents_.showKeyOnceDrawn();
    const std::uint64_t deadline = paceTicks() + std::uint64_t{ms} * PacedPresents::ticksPerMs();
    for (;;) {
        const std::uint64_t now = paceTicks();
        if (now >= deadline) return;
        const bool frame = presents_.frameDueWithin(deadline);
        waitUntil(frame ? std::max(now, presents_.nextPresent()) : deadline);
        if (frame && paceTicks() >= presents_.nextPresent()) presents_.presentNow();
    }
}

void WaylandDisplay::idle()
{
    presents_.showKeyOnceDrawn();
    presents_.countPass();
    if (pacer_.tick()) service();
}

void WaylandDisplay::service()
{
    const std::uint64_t now = paceTicks();
    pacer_.read(now);
    if (now >= nextPump_) {
        pump();
        nextPump_ = now + PacedPresents::ticksPerMs();
    }
    presents_.atFrame(now);
}

bool WaylandDisplay::pollInput(InputEvent& out)
{
    // Cheap when nothing is due; the loop calls this on every pass.
    if (input_.empty() && pacer_.tick()) service();
    if (!input_.pop(out)) return false;
    if (out.kind == InputKind::KeyDown) presents_.showDrawnBeforeKey();
    pacer_.relearn();
    return true;
}

void WaylandDisplay::waitInput(std::uint32_t maxMs)
{
    presents_.showKeyOnceDrawn();
    pump();
    const bool endless = maxMs == UINT32_MAX;
    const std::uint64_t deadline =
        endless ? UINT64_MAX : paceTicks() + std::uint64_t{maxMs} * PacedPresents::ticksPerMs();
    // Woken at the display's next frame within the wait, if something is left to show then.
    while (input_.empty()) {
        const std::uint64_t now = paceTicks();
        if (now >= deadline) break;
        const bool frame = presents_.frameDueWithin(deadline);
        waitUntil(frame ? std::max(now, presents_.nextPresent()) : deadline);
        if (frame && paceTicks() >= presents_.nextPresent()) presents_.presentNow();
    }
    pump();
    serviceNextCall();
}

BoxAnswer WaylandDisplay::messageBox(const BoxRequest& request)
{
    // Keys pressed before the box opened are the program's; those pressed while it is open
    // are the box's. A close request already there ends the program before anyone could
    // answer the box.
    pump();
    if (input_.closeWaiting()) return BoxAnswer::Ok;
    const BoxAnswer answer = runModalBox(request, presents_.screenSize(), *this);
    nextPump_ = paceTicks() + PacedPresents::ticksPerMs();
    serviceNextCall();
    return answer;
}

InputEvent WaylandDisplay::nextBoxEvent()
{
    for (;;) {
        InputEvent event;
        if (input_.pop(event)) return event;
        // The box's picture goes at the frame the compositor asks for.
        const std::uint64_t now = paceTicks();
        const bool frame = presents_.frameDueWithin(UINT64_MAX);
        waitUntil(frame ? std::max(now, presents_.nextPresent()) : UINT64_MAX);
        if (frame && paceTicks() >= presents_.nextPresent()) presents_.presentNow();
    }
}

bool WaylandDisplay::takesInput(const InputEvent& input)
{
    if (!placement_ || !placement_->switches(input)) return false;
    placement_->switchPlacement();
    return true;
}

void WaylandDisplay::windowShown(const WindowInfo& info)
{
    placement_->show(info);
    repaint();
}

}  // namespace

std::unique_ptr<Display> openWaylandDisplay(std::string& whyNot, const DisplayOptions& options)
{
    auto display = std::make_unique<WaylandDisplay>();
    if (!display->open(options, whyNot)) return nullptr;
    return display;
}

std::size_t waylandOutputs()
{
    wl::Connection connection;
    std::string whyNot;
    const std::string name = wl::Connection::displayName();
    const StartupWatch watch(name.c_str());
    if (!connection.open(whyNot)) return 1;
    return std::max<std::size_t>(1, connection.outputs().all().size());
}

}  // namespace gfx
