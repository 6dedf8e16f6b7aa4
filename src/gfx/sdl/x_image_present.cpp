#include "gfx/sdl/x_image_present.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace gfx::sdl {
namespace {

// Picture rows a strip holds at most: about 200 KB a strip for a 1280-wide window.
constexpr int kStripRows = 24;
// Strips in the segment shared with a local server: after that many the server is waited for
// before the first is written again (it reads them after the request, not with it).
constexpr int kSharedStrips = 8;

bool g_attachFailed = false;
int noteAttachFailure(::Display*, XErrorEvent*)
{
    g_attachFailed = true;
    return 0;
}

}  // namespace

struct XImagePresenter::Handles {
    ::Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    // Memory shared with the server (MIT-SHM, a local server's): kSharedStrips strips, the
    // server's copy of what it sends, without going through the connection.
    XShmSegmentInfo shared{};
    std::size_t stripBytes = 0;
    int nextStrip = 0;

    ~Handles() { detach(); }
    // A segment for strips of `bytes`; false where the server cannot share one.
    bool attach(std::size_t bytes);
    void detach();
    [[nodiscard]] Pixel* strip(int i) const
    {
        return reinterpret_cast<Pixel*>(shared.shmaddr + stripBytes * static_cast<std::size_t>(i));
    }
};

bool XImagePresenter::Handles::attach(std::size_t bytes)
{
    detach();
    if (!XShmQueryExtension(display)) return false;
    const int id = ::shmget(IPC_PRIVATE, bytes * kSharedStrips, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* at = ::shmat(id, nullptr, 0);
    ::shmctl(id, IPC_RMID, nullptr);  // gone once both have let go of it
    if (at == reinterpret_cast<void*>(-1)) return false;
    shared.shmid = id;
    shared.shmaddr = static_cast<char*>(at);
    shared.readOnly = True;
    // A server elsewhere refuses the segment with an error, which is no fault of the show's.
    XSync(display, False);
    g_attachFailed = false;
    const XErrorHandler ours = XSetErrorHandler(noteAttachFailure);
    const bool attached = XShmAttach(display, &shared) && (XSync(display, False), !g_attachFailed);
    XSetErrorHandler(ours);
    if (!attached) {
        ::shmdt(shared.shmaddr);
        shared = XShmSegmentInfo{};
        return false;
    }
    stripBytes = bytes;
    nextStrip = 0;
    return true;
}

void XImagePresenter::Handles::detach()
{
    if (!shared.shmaddr) return;
    XShmDetach(display, &shared);
    XSync(display, False);
    ::shmdt(shared.shmaddr);
    shared = XShmSegmentInfo{};
}

std::unique_ptr<XImagePresenter> XImagePresenter::open(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    auto x = std::make_unique<Handles>();
    x->display = info.info.x11.display;
    x->window = info.info.x11.window;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x->display, x->window, &attributes) || !attributes.visual)
        return nullptr;
    const Visual* v = attributes.visual;
    // 24 bits: a 32-bit window's top byte would be its alpha, which the picture leaves at 0.
    if (attributes.depth != 24 || v->red_mask != 0xFF0000 || v->green_mask != 0x00FF00 ||
        v->blue_mask != 0x0000FF)
        return nullptr;
    x->visual = attributes.visual;
    x->depth = attributes.depth;
    x->gc = XCreateGC(x->display, x->window, 0, nullptr);
    if (!x->gc) return nullptr;
    XSetForeground(x->display, x->gc, 0);
    return std::unique_ptr<XImagePresenter>(new XImagePresenter(window, std::move(x)));
}

XImagePresenter::XImagePresenter(SDL_Window* window, std::unique_ptr<Handles> x)
    : window_(window), x_(std::move(x))
{
}

XImagePresenter::~XImagePresenter() { XFreeGC(x_->display, x_->gc); }

Size XImagePresenter::targetSize() const
{
    Size size;
    SDL_GetWindowSizeInPixels(window_, &size.width, &size.height);
    return size;
}

bool XImagePresenter::present(const Surface& picture, ChangedRows* changes)
{
    if (picture.empty() || picture.format() != PixelFormat::Xrgb32) return false;
    const Size target = targetSize();
    if (target.width <= 0 || target.height <= 0) return false;
    if (fitInto(picture, target)) {
        // The most target rows a strip of picture rows can show, and a row to spare.
        const auto rows = static_cast<std::size_t>(
            (kStripRows * target.height + picture.height() - 1) / picture.height() + 1);
        x_->attach(rows * static_cast<std::size_t>(target.width) * sizeof(Pixel));
    }
    if (!takeBlocks(picture, changes)) return true;
    if (everything()) fillBars();
    for (const Rect& block : blocks()) send(picture, block);
    XFlush(x_->display);
    sentBlocks();
    return true;
}

void XImagePresenter::send(const Surface& picture, const Rect& block)
{
    for (int top = block.top; top < block.bottom; top += kStripRows) {
        const Rect part{block.left, top, block.right, std::min(block.bottom, top + kStripRows)};
        const Rect to = scaler().targetRect(part);
        if (to.empty()) continue;
        if (x_->shared.shmaddr) {
            sendShared(picture, part, to);
            continue;
        }
        strip_.resize(static_cast<std::size_t>(to.width()) * static_cast<std::size_t>(to.height()));
        scaler().scaleBlockAlone(picture, part, strip_, to.width());
        XImage* image =
            XCreateImage(x_->display, x_->visual, static_cast<unsigned>(x_->depth), ZPixmap, 0,
                         reinterpret_cast<char*>(strip_.data()), static_cast<unsigned>(to.width()),
                         static_cast<unsigned>(to.height()), 32, 0);
        if (!image) return;
        XPutImage(x_->display, x_->window, x_->gc, image, 0, 0, to.left, to.top,
                  static_cast<unsigned>(to.width()), static_cast<unsigned>(to.height()));
        image->data = nullptr;  // the strip is ours
        XDestroyImage(image);
    }
}

void XImagePresenter::sendShared(const Surface& picture, const Rect& part, const Rect& to)
{
    if (x_->nextStrip == kSharedStrips) {
        XSync(x_->display, False);  // the server has read every strip
        x_->nextStrip = 0;
    }
    Pixel* strip = x_->strip(x_->nextStrip++);
    const std::size_t pixels = x_->stripBytes / sizeof(Pixel);
    scaler().scaleBlockAlone(picture, part, std::span<Pixel>(strip, pixels), to.width());
    XImage* image =
        XShmCreateImage(x_->display, x_->visual, static_cast<unsigned>(x_->depth), ZPixmap,
                        reinterpret_cast<char*>(strip), &x_->shared,
                        static_cast<unsigned>(to.width()), static_cast<unsigned>(to.height()));
    if (!image) return;
    XShmPutImage(x_->display, x_->window, x_->gc, image, 0, 0, to.left, to.top,
                 static_cast<unsigned>(to.width()), static_cast<unsigned>(to.height()), False);
    image->data = nullptr;  // the segment's
    XDestroyImage(image);
}

void XImagePresenter::fillBars()
{
    const Size t = scaler().target();
    const Rect& fit = scaler().fit();
    const Rect bars[] = {{0, 0, t.width, fit.top},
                         {0, fit.bottom, t.width, t.height},
                         {0, fit.top, fit.left, fit.bottom},
                         {fit.right, fit.top, t.width, fit.bottom}};
    for (const Rect& bar : bars) {
        if (bar.empty()) continue;
        XFillRectangle(x_->display, x_->window, x_->gc, bar.left, bar.top,
                       static_cast<unsigned>(bar.width()), static_cast<unsigned>(bar.height()));
    }
}

}  // namespace gfx::sdl
