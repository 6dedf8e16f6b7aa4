// The page's screen. The program runs on the browser's only thread, so every wait of the
// program (the message loop's, Sleep, a box) and, while it draws flat out, the end of every
// slice of about one display frame hands the page back to the browser through Asyncify; input
// arrives while the page is the browser's and is read after each such return. The canvas gets
// only the rows that changed since its last picture, and at most one picture a display frame.
#include "gfx/web/web_display.h"

#include <emscripten.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "gfx/box/modal_loop.h"
#include "gfx/display/pass_pacer.h"
#include "gfx/web/keys.h"

// The page's half, in web_display.js.
extern "C" {
void velloran_page_open(int width, int height, int frameMs, int keyDown, int keyUp, int buttonDown,
                        int buttonUp);
void velloran_page_present(const void* rgba, int width, const void* rects, int count,
                           double passes);
int velloran_page_ms_until_frame();
int velloran_page_next_input(int* fields, char* key, int keySize, char* code, int codeSize);
void velloran_page_wait(int ms);
void velloran_page_next_frame();
void velloran_page_sleep(int ms);
void velloran_page_cursor(int shown);
void velloran_page_title(const char* title);
void velloran_page_icon(const void* rgba, int size);
void velloran_page_ended(int status);
void velloran_page_say(const char* text);
void velloran_page_box(int open, const char* caption, const char* text);
void velloran_page_box_button(int width, int height);
void velloran_page_keys_taken(int count);
void velloran_page_held(int passes);
}

namespace gfx {
namespace {

// The kinds of the page's input events: the script learns them from velloran_page_open.
enum PageEvent : int { kKeyDown, kKeyUp, kButtonDown, kButtonUp };
// Drawing flat out, the program keeps the page this long before it shows the frame and lets the
// browser have the rest of it.
constexpr double kSliceMs = 10.0;
// The least time between two pictures on the canvas. Every picture costs the browser a frame of
// its own (style, paint, compositing), however little changed in it. A wait of the pace that
// would end before the next picture may go lasts until then, so that a paced screen wakes once a
// picture and runs the passes due by then.
constexpr int kFrameMs = 33;
// Clock readings are aimed this far apart (in microseconds): emscripten_get_now is a call out
// of the module, too dear for every pass of a fast screen.
constexpr std::uint64_t kReadEveryUs = 1000;

std::uint64_t nowUs() { return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0); }

class WebDisplay;

class WebClock final : public Clock {
public:
    WebClock(WebDisplay& display, std::optional<std::int64_t> seed) : display_(display), seed_(seed)
    {
    }
    [[nodiscard]] std::uint64_t nowMs() const override
    {
        return static_cast<std::uint64_t>(emscripten_get_now() - start_);
    }
    void sleep(std::uint32_t ms) override;
    [[nodiscard]] std::int64_t wallTime() const override
    {
        return seed_ ? *seed_ : ::time(nullptr);
    }

private:
    WebDisplay& display_;
    std::optional<std::int64_t> seed_;
    double start_ = emscripten_get_now();
};

class WebDisplay final : public Display, private BoxHost {
public:
    explicit WebDisplay(const PageRun& run)
        : screen_(kShowScreen.width, kShowScreen.height, PixelFormat::Xrgb32),
          rgba_(static_cast<std::size_t>(kShowScreen.width) * kShowScreen.height),
          run_(run),
          clock_(*this, run.seed)
    {
        velloran_page_open(kShowScreen.width, kShowScreen.height, kFrameMs, kKeyDown, kKeyUp,
                           kButtonDown, kButtonUp);
        pacer_.start(nowUs(), kReadEveryUs);
        sliceStart_ = emscripten_get_now();
    }

    [[nodiscard]] Size screenSize() const override { return screen_.size(); }
    Surface& screen() override { return screen_; }
    // The rows that drawing changed since the canvas last had the screen (cleared as it gets
    // it): the copy compares only those with what the canvas has.
    ChangedRows* screenChanges() override { return &changes_; }
    // The canvas shows nothing new until the page is the browser's again, so a present only
    // marks the screen to be copied there before the page is given back.
    void present() override { dirty_ = true; }
    void idle() override
    {
        if (pacer_.tick()) service();
    }
    void idleDone() override;
    bool pollInput(InputEvent& out) override;
    void waitInput(std::uint32_t maxMs) override;
    // The canvas takes a picture every kFrameMs at most: what is presented sooner waits.
    [[nodiscard]] std::uint32_t msUntilFrame() const override
    {
        return static_cast<std::uint32_t>(velloran_page_ms_until_frame());
    }
    BoxAnswer messageBox(const BoxRequest& request) override;
    void showCursor(bool shown) override { velloran_page_cursor(shown ? 1 : 0); }
    void windowShown(const WindowInfo& info) override;
    Clock& clock() override { return clock_; }

    // Before the page goes back to the browser for up to `ms` (below 0: until input): the canvas
    // gets what was presented, unless the page comes back before the canvas may take another
    // picture (a step may sleep a few milliseconds).
    void yielding(int ms)
    {
        if (!dirty_) return;
        if (ms >= 0 && ms < velloran_page_ms_until_frame()) return;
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
    void waitFor(int ms);
    [[noreturn]] void hold();
    // The message box's modal loop.
    void showBox(const ModalBox* box) override;
    InputEvent nextBoxEvent() override;
    void passOn(const InputEvent& event) override;

    Surface screen_;
    ChangedRows changes_{kShowScreen.height};
    Surface shown_;             // the picture as the canvas has it
    std::vector<Pixel> rgba_;   // the canvas's rows in its byte order
    std::vector<Rect> blocks_;  // what the last copy sent
    PageRun run_;
    std::deque<InputEvent> queue_;
    WebClock clock_;
    PassPacer pacer_;
    double sliceStart_ = 0;
    bool dirty_ = false;            // presented since the last copy to the canvas
    BoxOverlay overlay_;            // the open box, over the screen
    std::size_t boxInputFrom_ = 0;  // the queue's input from here on is the open box's
    bool answeredOne_ = false;      // the first box has closed
    std::uint64_t passesSinceAnswer_ = 0;
    int keysTaken_ = 0;  // key presses the program has read (each one moves the show on)
};

void WebClock::sleep(std::uint32_t ms)
{
    const int wait = static_cast<int>(std::min<std::uint32_t>(ms, INT_MAX));
    display_.yielding(wait);
    velloran_page_sleep(wait);
    display_.resumed();
}

// The pace's waits: one that would end before the canvas may take the next picture lasts until
// then.
void WebDisplay::waitFor(int ms)
{
    yielding(ms);
    if (ms >= 0) ms = std::max(ms, velloran_page_ms_until_frame());
    velloran_page_wait(ms);
    resumed();
}

// Xrgb32 in memory is B, G, R, X; the canvas takes R, G, B, A.
constexpr Pixel canvasPixel(Pixel p)
{
    return 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

// Sends the canvas what changed since it last had the picture; nothing when nothing did.
void WebDisplay::copyToCanvas()
{
    dirty_ = false;
    const bool first = shown_.empty();
    if (!first && !changes_.any()) return;
    const Surface& picture = overlay_.over(screen_);
    if (first) shown_ = Surface(picture.width(), picture.height(), PixelFormat::Xrgb32);
    takeChangedRects(picture, shown_, &changes_, first, blocks_);
    if (blocks_.empty()) return;
    const auto width = static_cast<std::size_t>(picture.width());
    for (const Rect& block : blocks_) {
        for (int y = block.top; y < block.bottom; ++y) {
            const std::span<const Pixel> row = picture.row32(y).subspan(
                static_cast<std::size_t>(block.left), static_cast<std::size_t>(block.width()));
            Pixel* out = rgba_.data() + static_cast<std::size_t>(y) * width + block.left;
            for (const Pixel p : row) *out++ = canvasPixel(p);
        }
    }
    velloran_page_present(rgba_.data(), picture.width(), blocks_.data(),
                          static_cast<int>(blocks_.size()),
                          static_cast<double>(passesSinceAnswer_));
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

// Passes are counted from the first box's answer, for a run that holds its picture after them
// (and for the page's tests of the pace).
void WebDisplay::idleDone()
{
    if (!answeredOne_) return;
    ++passesSinceAnswer_;
    if (run_.holdAfter && passesSinceAnswer_ == *run_.holdAfter) hold();
}

// The run ends here as far as the program knows: the page keeps the picture and gives the
// browser everything else.
void WebDisplay::hold()
{
    dirty_ = true;
    copyToCanvas();
    velloran_page_held(static_cast<int>(passesSinceAnswer_));
    for (;;) {
        velloran_page_wait(-1);
        readInput();
        queue_.clear();
    }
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
        case kKeyDown:
        case kKeyUp:
            e = web::keyEvent(fields[0] == kKeyDown, key, code, fields[1] != 0, fields[2] != 0);
            break;
        case kButtonDown:
        case kButtonUp:
            e.kind = fields[0] == kButtonDown ? InputKind::LButtonDown : InputKind::LButtonUp;
            e.x = fields[3];
            e.y = fields[4];
            break;
        default: continue;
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
    // The program moves on with every key but ESC: the page names what it shows from this.
    if (out.kind == InputKind::KeyDown && out.vk != VK_ESCAPE)
        velloran_page_keys_taken(++keysTaken_);
    return true;
}

void WebDisplay::waitInput(std::uint32_t maxMs)
{
    readInput();
    if (!queue_.empty()) return;
    waitFor(maxMs == UINT32_MAX ? -1 : static_cast<int>(std::min<std::uint32_t>(maxMs, INT_MAX)));
}

// Input that came before the box opened stays the program's; what comes while it is open is
// the box's, and whatever else was pressed while it was open goes with it.
BoxAnswer WebDisplay::messageBox(const BoxRequest& request)
{
    readInput();
    boxInputFrom_ = queue_.size();
    velloran_page_box(1, std::string(request.caption).c_str(), std::string(request.text).c_str());
    const BoxAnswer answer = runModalBox(request, screen_.size(), *this);
    velloran_page_box(0, "", "");
    queue_.resize(boxInputFrom_);
    // A later start: the keys a person would press once the show has begun.
    if (!answeredOne_) {
        InputEvent next;
        next.vk = VK_SPACE;
        queue_.insert(queue_.begin(), run_.firstKeys, next);
    }
    answeredOne_ = true;
    resumed();
    return answer;
}

void WebDisplay::showBox(const ModalBox* box)
{
    // A box, opened, redrawn or gone, changes rows that no drawing call marked.
    overlay_.show(box);
    // The page judges from its OK whether the box drawn here is large enough to hit.
    if (box) velloran_page_box_button(box->okButton().width(), box->okButton().height());
    changes_.markAll();
    copyToCanvas();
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

std::unique_ptr<Display> openWebDisplay(const PageRun& run)
{
    return std::make_unique<WebDisplay>(run);
}

void tellPageShowEnded(int status) { velloran_page_ended(status); }

void sayOnPage(std::string_view text) { velloran_page_say(std::string(text).c_str()); }

}  // namespace gfx
