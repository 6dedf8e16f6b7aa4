// The page's screen. The program runs on the browser's only thread, so every wait of the
// program (the message loop's, Sleep, a box) and, while it draws flat out, the end of every
// slice of about one display frame hands the page back to the browser through Asyncify; input
// arrives while the page is the browser's and is read after each such return.
#include "gfx/web/web_display.h"

#include <emscripten.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "gfx/box/modal_loop.h"
#include "gfx/display/pass_pacer.h"
#include "gfx/web/keys.h"

// The page's half, in web_display.js.
extern "C" {
void velloran_page_open(int width, int height);
void velloran_page_present(const void* rgba, int width, int height);
int velloran_page_next_input(int* fields, char* key, int keySize, char* code, int codeSize);
void velloran_page_wait(int ms);
void velloran_page_next_frame();
void velloran_page_sleep(int ms);
void velloran_page_cursor(int shown);
void velloran_page_title(const char* title);
void velloran_page_icon(const void* rgba, int size);
void velloran_page_ended(int status);
void velloran_page_say(const char* text);
void velloran_page_box_shown();
}

namespace gfx {
namespace {

// Drawing flat out, the program keeps the page this long before it shows the frame and lets the
// browser have the rest of it.
constexpr double kSliceMs = 10.0;
// About one frame of the browser's.
constexpr int kFrameMs = 16;
// Clock readings are aimed this far apart (in microseconds): emscripten_get_now is a call out
// of the module, too dear for every pass of a fast screen.
constexpr std::uint64_t kReadEveryUs = 1000;

std::uint64_t nowUs() { return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0); }

class WebDisplay;

class WebClock final : public Clock {
public:
    explicit WebClock(WebDisplay& display) : display_(display) {}
    [[nodiscard]] std::uint64_t nowMs() const override
    {
        return static_cast<std::uint64_t>(emscripten_get_now() - start_);
    }
    void sleep(std::uint32_t ms) override;
    [[nodiscard]] std::int64_t wallTime() const override { return ::time(nullptr); }

private:
    WebDisplay& display_;
    double start_ = emscripten_get_now();
};

class WebDisplay final : public Display, private BoxHost {
public:
    WebDisplay()
        : screen_(kShowScreen.width, kShowScreen.height, PixelFormat::Xrgb32),
          rgba_(static_cast<std::size_t>(kShowScreen.width) * kShowScreen.height)
    {
        velloran_page_open(kShowScreen.width, kShowScreen.height);
        pacer_.start(nowUs(), kReadEveryUs);
        sliceStart_ = emscripten_get_now();
    }

    [[nodiscard]] Size screenSize() const override { return screen_.size(); }
    Surface& screen() override { return screen_; }
    // The canvas shows nothing new until the page is the browser's again, so a present only
    // marks the screen to be copied there before the page is given back.
    void present() override { dirty_ = true; }
    void idle() override
    {
        if (pacer_.tick()) service();
    }
    bool pollInput(InputEvent& out) override;
    void waitInput(std::uint32_t maxMs) override;
    [[nodiscard]] std::uint32_t msUntilFrame() const override
    {
        const double left = kFrameMs - (emscripten_get_now() - lastCopy_);
        return left > 0 ? static_cast<std::uint32_t>(left) + 1 : 0;
    }
    BoxAnswer messageBox(const BoxRequest& request) override;
    void showCursor(bool shown) override { velloran_page_cursor(shown ? 1 : 0); }
    void windowShown(const WindowInfo& info) override;
    Clock& clock() override { return clock_; }

    // Before the page goes back to the browser for up to `ms` (below 0: until input): the canvas
    // gets what was presented, unless the page comes back within the frame (a paced screen
    // waits a few milliseconds between its passes) and the canvas had it within the last one.
    void yielding(int ms)
    {
        if (!dirty_) return;
        if (ms >= 0 && ms < kFrameMs && emscripten_get_now() - lastCopy_ < kFrameMs) return;
        copyToCanvas();
    }
    // The browser had the page: read what came meanwhile, start a new slice.
    void resumed()
    {
        readInput();
        sliceStart_ = emscripten_get_now();
        pacer_.readNext();
    }

private:
    void copyToCanvas();
    void service();
    void readInput();
    // The message box's modal loop.
    void showBox(const ModalBox* box) override;
    InputEvent nextBoxEvent() override;
    void passOn(const InputEvent& event) override;

    Surface screen_;
    std::vector<Pixel> rgba_;  // the screen in the canvas's byte order
    std::deque<InputEvent> queue_;
    WebClock clock_{*this};
    PassPacer pacer_;
    double sliceStart_ = 0;
    bool dirty_ = false;  // presented since the last copy to the canvas
    double lastCopy_ = 0;
    BoxOverlay overlay_;  // the open box, over the screen
    bool boxOpen_ = false;
    std::size_t boxInputFrom_ = 0;  // the queue's input from here on is the open box's
};

void WebClock::sleep(std::uint32_t ms)
{
    const int wait = static_cast<int>(std::min<std::uint32_t>(ms, INT_MAX));
    display_.yielding(wait);
    velloran_page_sleep(wait);
    display_.resumed();
}

// Xrgb32 in memory is B, G, R, X; the canvas takes R, G, B, A.
constexpr Pixel canvasPixel(Pixel p)
{
    return 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

void WebDisplay::copyToCanvas()
{
    const Surface& picture = overlay_.over(screen_);
    const auto width = static_cast<std::size_t>(picture.width());
    for (int y = 0; y < picture.height(); ++y) {
        Pixel* out = rgba_.data() + static_cast<std::size_t>(y) * width;
        for (const Pixel p : picture.row32(y)) *out++ = canvasPixel(p);
    }
    velloran_page_present(rgba_.data(), picture.width(), picture.height());
    dirty_ = false;
    lastCopy_ = emscripten_get_now();
}

void WebDisplay::windowShown(const WindowInfo& info)
{
    velloran_page_title(info.title.c_str());
    const Surface* icon = info.icon32 ? info.icon32 : info.icon16;
    if (icon && !icon->empty() && icon->width() == icon->height()) {
        std::vector<Pixel> rgba;
        rgba.reserve(static_cast<std::size_t>(icon->width()) * icon->height());
        for (int y = 0; y < icon->height(); ++y)
            for (const Pixel p : icon->row32(y)) rgba.push_back(canvasPixel(p));
        velloran_page_icon(rgba.data(), icon->width());
    }
    dirty_ = true;
}

// The timed part of a pass: once a slice is used up, show the frame and give the page back
// until the browser's next one.
void WebDisplay::service()
{
    pacer_.read(nowUs());
    if (emscripten_get_now() - sliceStart_ < kSliceMs) return;
    copyToCanvas();
    velloran_page_next_frame();
    resumed();
}

void WebDisplay::readInput()
{
    int fields[5] = {};
    char key[32];
    char code[32];
    while (velloran_page_next_input(fields, key, sizeof key, code, sizeof code)) {
        InputEvent e;
        switch (fields[0]) {
        case 0:
        case 1:
            e = web::keyEvent(fields[0] == 0, key, code, fields[1] != 0, fields[2] != 0);
            break;
        default:
            e.kind = fields[0] == 2 ? InputKind::LButtonDown : InputKind::LButtonUp;
            e.x = fields[3];
            e.y = fields[4];
            break;
        }
        queue_.push_back(e);
    }
}

bool WebDisplay::pollInput(InputEvent& out)
{
    if (queue_.empty()) {
        if (pacer_.tick()) service();
        if (queue_.empty()) return false;
    }
    out = queue_.front();
    queue_.pop_front();
    // A key may bring up a screen of another cost.
    pacer_.relearn();
    return true;
}

void WebDisplay::waitInput(std::uint32_t maxMs)
{
    readInput();
    if (!queue_.empty()) return;
    const int wait = maxMs == UINT32_MAX ? -1 : static_cast<int>(std::min<std::uint32_t>(maxMs, INT_MAX));
    yielding(wait);
    velloran_page_wait(wait);
    resumed();
}

// Input that came before the box opened stays the program's; what comes while it is open is
// the box's, and whatever else was pressed while it was open goes with it.
BoxAnswer WebDisplay::messageBox(const BoxRequest& request)
{
    readInput();
    boxInputFrom_ = queue_.size();
    const BoxAnswer answer = runModalBox(request, screen_.size(), *this);
    queue_.resize(boxInputFrom_);
    resumed();
    return answer;
}

void WebDisplay::showBox(const ModalBox* box)
{
    overlay_.show(box);
    copyToCanvas();
    if (box && !boxOpen_) velloran_page_box_shown();
    boxOpen_ = box != nullptr;
}

InputEvent WebDisplay::nextBoxEvent()
{
    while (queue_.size() <= boxInputFrom_) {
        velloran_page_wait(-1);
        readInput();
    }
    const InputEvent event = queue_[boxInputFrom_];
    queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(boxInputFrom_));
    return event;
}

void WebDisplay::passOn(const InputEvent& event)
{
    queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(boxInputFrom_), event);
    ++boxInputFrom_;
}

}  // namespace

std::unique_ptr<Display> openWebDisplay() { return std::make_unique<WebDisplay>(); }

void tellPageShowEnded(int status) { velloran_page_ended(status); }

void sayOnPage(std::string_view text) { velloran_page_say(std::string(text).c_str()); }

}  // namespace gfx
