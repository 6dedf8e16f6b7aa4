// What the measuring clients share: the X server's own framebuffer read back through shared
// memory, the show's window found by its name, and real key presses (XTest).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace xbench {

[[noreturn]] inline void fail(const char* tool, const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", tool, why.c_str());
    std::exit(1);
}

// The mapped window "Velloran" at +0+0 of width x height, or 0.
inline Window findMain(Display* d, int width, int height)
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

// A press and release of `key`, to window `w` (0: wherever the focus is).
inline void press(Display* d, Window w, KeySym key)
{
    if (w) XSetInputFocus(d, w, RevertToParent, CurrentTime);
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
        if (!XShmQueryExtension(d)) fail("x_framebuffer", "the server has no MIT-SHM");
        const int screen = DefaultScreen(d);
        image_ = XShmCreateImage(
            d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap,
            nullptr, &shm_, static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (!image_ || image_->bits_per_pixel != 32)
            fail("x_framebuffer", "no 32-bit shared image");
        shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * height,
                            IPC_CREAT | 0600);
        if (shm_.shmid < 0) fail("x_framebuffer", "shmget failed");
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shmctl(shm_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
        shm_.readOnly = False;
        if (!XShmAttach(d, &shm_)) fail("x_framebuffer", "XShmAttach failed");
    }
    ~Framebuffer()
    {
        XShmDetach(d_, &shm_);
        XDestroyImage(image_);
        shmdt(shm_.shmaddr);
    }
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // Reads the screen now.
    void grab()
    {
        if (!XShmGetImage(d_, DefaultRootWindow(d_), image_, 0, 0, AllPlanes))
            fail("x_framebuffer", "XShmGetImage failed");
    }
    [[nodiscard]] int width() const { return image_->width; }
    [[nodiscard]] int height() const { return image_->height; }
    // The pixel at (x, y) of the last grab, as 0xRRGGBB.
    [[nodiscard]] std::uint32_t at(int x, int y) const
    {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(image_->data + y * image_->bytes_per_line);
        return row[x] & 0xFFFFFF;
    }

private:
    Display* d_;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
};

}  // namespace xbench
