// The real screen on a Wayland compositor: the Display calls, made of the display's parts: the
// connection and its globals (connection.h), the surface and its buffers (surface.h), where the
// window goes (placement.h) and the seats' input (input.h), and the loop and paced presents that
// the desktops' displays share (display/paced_display.h): at most one present a frame callback,
// one asked for while the compositor has not shown the last left to the next frame; the waits
// and sleeps dispatch the compositor's events. The platform's message box is shown as a layer
// over the screen.
#include "gfx/wayland/wayland_display.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

#include "gfx/box/modal_loop.h"
#include "gfx/display/paced_display.h"
#include "gfx/system/close_signals.h"
#include "gfx/system/startup_watch.h"
#include "gfx/wayland/connection.h"
#include "gfx/wayland/input.h"
#include "gfx/wayland/placement.h"
#include "gfx/wayland/surface.h"

namespace gfx {

namespace {

class WaylandDisplay final : public PacedDisplay,
                             private BoxHost,
                             private wl::InputRoute,
                             private wl::PlacementEvents,
                             private wl::SurfaceEvents {
public:
    WaylandDisplay() : PacedDisplay(presents_) {}
    WaylandDisplay(const WaylandDisplay&) = delete;
    WaylandDisplay& operator=(const WaylandDisplay&) = delete;
    ~WaylandDisplay() override = default;

    bool open(const DisplayOptions& options, std::string& whyNot);

    void showCursor(bool shown) override { input_.showCursor(shown); }
    void windowShown(const WindowInfo& info) override;
    // The window goes with the display (placement.h).

private:
    bool connect(const DisplayOptions& options, std::string& whyNot);

    // How the paced loop takes the compositor's events and waits: everything that came (the
    // compositor's events, the signals, the keys' repeats); and until `until` or until
    // something comes, the held key's next repeat included. The sleeps take what comes too.
    void pump() override;
    bool waitUntil(std::uint64_t now, std::uint64_t until) override;
    void takeWhatCame();

    // The message box's modal loop.
    BoxAnswer runBox(const BoxRequest& request) override
    {
        return runModalBox(request, presents_.screenSize(), *this);
    }
    void showBox(const ModalBox* box) override { presents_.showOverlay(overlay_.show(box)); }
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
    PacedPresents presents_{clock()};  // owns the surface's picture
    BoxOverlay overlay_;               // the open box, over the screen
    wl::SurfacePicture* picture_ = nullptr;
    std::unique_ptr<wl::Placement> placement_;
    wl::Input input_{connection_, *this, queue()};
    std::optional<CloseSignals> signals_;
};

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
    startPacing(placement_->refreshRate());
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

// `until` against a clock read afresh: the held key's repeat may come sooner.
bool WaylandDisplay::waitUntil(std::uint64_t /*now*/, std::uint64_t until)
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
    return false;  // the input, if any, ends the wait where it is looked for
}

InputEvent WaylandDisplay::nextBoxEvent()
{
    for (;;) {
        InputEvent event;
        if (queue().pop(event)) return event;
        // The box's picture goes at the frame the compositor asks for.
        waitShowingFrame(paceTicks(), UINT64_MAX);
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
