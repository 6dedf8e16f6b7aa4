// How long a key press takes to show on the screen: real key presses (XTest) to the running
// show, and the X server's own framebuffer read back through shared memory until the next
// screen's first step is there. Run by key_latency.sh, which starts Xvfb and the show:
//   velloran_key_latency [ROUNDS]
// Measured: screen 4 (bubbles, the heaviest step) to screen 5, and screen 5 (its heap of
// pictures) to screen 6. Both screens cover most of the screen with colour, and the next one
// starts by clearing it to black, so the press has shown once most of the screen is black.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "velloran_key_latency: %s\n", why.c_str());
    std::exit(1);
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The mapped window "Velloran" covering the screen, or 0.
Window findMain(Display* d, int width, int height)
{
    Window found = 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
        XTextProperty name{};  // SDL's names are UTF-8, which XFetchName does not return
        if (!XGetWMName(d, children[i], &name) || !name.value) continue;
        const bool ours =
            std::string(reinterpret_cast<const char*>(name.value), name.nitems) == "Velloran";
        XFree(name.value);
        if (!ours) continue;
        if (a.x == 0 && a.y == 0 && a.width == width && a.height == height) found = children[i];
    }
    if (children) XFree(children);
    return found;
}

void press(Display* d, Window w, KeySym key)
{
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    const KeyCode code = XKeysymToKeycode(d, key);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
}

// The screen as the server holds it, read through shared memory.
class Framebuffer {
public:
    Framebuffer(Display* d, int width, int height) : d_(d)
    {
        if (!XShmQueryExtension(d)) fail("the server has no MIT-SHM");
        const int screen = DefaultScreen(d);
        image_ = XShmCreateImage(
            d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap,
            nullptr, &shm_, static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (!image_ || image_->bits_per_pixel != 32) fail("no 32-bit shared image");
        shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * height,
                            IPC_CREAT | 0600);
        if (shm_.shmid < 0) fail("shmget failed");
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shmctl(shm_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
        shm_.readOnly = False;
        if (!XShmAttach(d, &shm_)) fail("XShmAttach failed");
    }
    ~Framebuffer()
    {
        XShmDetach(d_, &shm_);
        XDestroyImage(image_);
        shmdt(shm_.shmaddr);
    }
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // The share of the screen's 20 by 20 cells that hold any colour, 0 to 1: thousands of
    // bubbles or a heap of pictures reach nearly all of them, a cleared screen with one
    // picture or ten balls a third at most.
    double coloured()
    {
        if (!XShmGetImage(d_, DefaultRootWindow(d_), image_, 0, 0, AllPlanes))
            fail("XShmGetImage failed");
        constexpr int kCell = 20;
        const int cols = (image_->width + kCell - 1) / kCell;
        const int rows = (image_->height + kCell - 1) / kCell;
        std::vector<char> hit(static_cast<std::size_t>(cols) * rows, 0);
        for (int y = 0; y < image_->height; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(image_->data + y * image_->bytes_per_line);
            char* cells = hit.data() + static_cast<std::size_t>(y / kCell) * cols;
            for (int x = 0; x < image_->width; ++x)
                if (row[x] & 0xFFFFFF) cells[x / kCell] = 1;
        }
        return static_cast<double>(std::count(hit.begin(), hit.end(), 1)) /
               static_cast<double>(hit.size());
    }

private:
    Display* d_;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
};

// Presses space on a screen mostly in colour and returns the milliseconds until at most 40
// percent of it is (the next screen's clear and first step have shown).
double measure(Display* d, Window w, Framebuffer& fb, const char* what)
{
    const double before = fb.coloured();
    if (before < 0.7)
        fail(std::string(what) + ": only " + std::to_string(before) +
             " of the screen in colour before the key");
    const auto start = Clock::now();
    press(d, w, XK_space);
    for (;;) {
        if (fb.coloured() <= 0.4) break;
        if (Clock::now() - start > std::chrono::seconds(2))
            fail(std::string(what) + ": no change within 2 s");
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-28s %3zu presses   min %6.2f ms   median %6.2f ms   max %6.2f ms\n", what,
                ms.size(), ms.front(), ms[ms.size() / 2], ms.back());
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    Display* d = XOpenDisplay(nullptr);
    if (!d) fail("cannot open the display");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) fail("the server has no XTEST");
    const int width = DisplayWidth(d, DefaultScreen(d));
    const int height = DisplayHeight(d, DefaultScreen(d));

    Window main = 0;
    for (int i = 0; i < 200 && !main; ++i, pause(50)) main = findMain(d, width, height);
    if (!main) fail("no window \"Velloran\" covering the screen");

    std::vector<double> bubbles, pictures;
    {
        Framebuffer fb(d, width, height);
        // The greeting is drawn in that window over its blue screen, and has the keyboard.
        for (int i = 0; i < 200 && fb.coloured() < 0.9; ++i) pause(50);
        pause(200);
        press(d, main, XK_Return);
        pause(500);
        for (int i = 0; i < 4; ++i) press(d, main, XK_space);  // screen 4
        for (int r = 0; r < rounds; ++r) {
            pause(2000);  // after the mosaic's one second, if it got to draw, the bubbles fill in
            bubbles.push_back(measure(d, main, fb, "screen 4 to 5"));
            pause(3000);  // the heap of pictures grows over most of the screen
            pictures.push_back(measure(d, main, fb, "screen 5 to 6"));
            pause(100);
            for (int i = 0; i < 6; ++i) press(d, main, XK_space);  // round to screen 4
        }
        press(d, main, XK_Escape);
    }
    XCloseDisplay(d);
    report("screen 4 (bubbles) to 5", bubbles);
    report("screen 5 (pictures) to 6", pictures);
    return 0;
}
