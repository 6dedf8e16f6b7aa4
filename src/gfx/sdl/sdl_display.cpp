// The real screen through SDL2: the Display calls, made of the display's parts: SDL's start and
// end (connection.h), where the window goes (placement.h), SDL's events as input (events.h), and
// the loop and paced presents that the desktops' displays share (display/paced_display.h), which
// takes SDL's events and waits on them here. The platform's message box is shown as a layer over
// the screen.
#include "gfx/sdl/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <thread>

#include "gfx/box/modal_loop.h"
#include "gfx/display/paced_display.h"
#include "gfx/sdl/connection.h"
#include "gfx/sdl/events.h"
#include "gfx/sdl/foreign_window.h"
#include "gfx/sdl/placement.h"
#include "gfx/sdl/present.h"
#include "gfx/sdl/x_probe.h"
#include "gfx/system/startup_watch.h"

namespace gfx {

namespace {

class SdlDisplay final : public PacedDisplay, private BoxHost, private sdl::EventRoute {
public:
    SdlDisplay() : PacedDisplay(presents_) {}
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;
    ~SdlDisplay() override = default;

    bool open(const SdlDisplayOptions& options, std::string& whyNot);
    // No window: a screen of `size` shown through `presenter` alone.
    void presentThrough(std::unique_ptr<Presenter> presenter, Size size, PresentStats* stats);

    void showCursor(bool shown) override
    {
        if (!placement_.foreign()) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    }
    void windowShown(const WindowInfo& info) override;
    void windowDestroyed() override { placement_.hide(); }

private:
    bool openPresenter(std::string& whyNot)
    {
        std::unique_ptr<Presenter> presenter = sdl::openWindowPresenter(
            placement_.window(), placement_.foreign(), connection_, whyNot);
        if (!presenter) return false;
        presents_.presentThrough(std::move(presenter));
        return true;
    }

    // How the paced loop takes SDL's events and waits.
    void pump() override { events_.pump(); }
    void followDesktop() override { placement_.followHeads(); }
    bool waitUntil(std::uint64_t now, std::uint64_t until) override;
    // Takes no events, but for a foreign window's end.
    void sleepUntil(std::uint64_t now, std::uint64_t until) override;
    [[nodiscard]] bool sleepsCut() const override { return events_.closeAsked(); }

    // The message box's modal loop.
    BoxAnswer runBox(const BoxRequest& request) override
    {
        return runModalBox(request, presents_.screenSize(), *this);
    }
    void showBox(const ModalBox* box) override { presents_.showOverlay(overlay_.show(box)); }
    InputEvent nextBoxEvent() override;
    void passOn(const InputEvent& event) override { queue().push(event); }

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
    PacedPresents presents_{clock()};
    BoxOverlay overlay_;  // the open box, over the screen
    sdl::Events events_{*this, queue()};
};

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
    startPacing(placement_.refreshRate());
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

bool SdlDisplay::waitUntil(std::uint64_t now, std::uint64_t until)
{
    const std::uint64_t tick = PacedPresents::ticksPerMs();
    const int timeout =
        until == UINT64_MAX
            ? -1
            : static_cast<int>(std::min<std::uint64_t>((until - now + tick - 1) / tick, INT_MAX));
    return events_.waitOne(timeout);
}

void SdlDisplay::sleepUntil(std::uint64_t now, std::uint64_t until)
{
    if (until <= now) return;
    // Rounded up: the frame is due once it ends.
    const auto wait =
        std::chrono::ceil<std::chrono::microseconds>(std::chrono::nanoseconds(until - now));
    if (placement_.foreign())
        events_.sleepWatchingWindow(wait);
    else
        std::this_thread::sleep_for(wait);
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
