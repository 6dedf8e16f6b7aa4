/*
 * Carries full-screen and placement requests for an SDL window over to X, through SDL's own
 * display connection. The public functions first turn the SDL_Window into X handles with xOf, and
 * do nothing or return false when it has none. For a window not yet mapped the state property is
 * rewritten on the window itself; for a mapped one a client message goes to its root through
 * sendToRoot, which flushes and returns without waiting for the outcome. What the window manager
 * supports, and its name, are read from properties reached through the same root.
 */
#include "gfx/sdl/x_wm_state.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gfx::sdl {
namespace {

constexpr long kRemove = 0;  // _NET_WM_STATE_REMOVE
constexpr long kAdd = 1;     // _NET_WM_STATE_ADD
constexpr long kFromApplication = 1;

// The X side of an SDL window. It tests false when display is null, as xOf leaves it for a window
// that is not on X11.
struct XWin {
    ::Display* display = nullptr;
    ::Window window = 0;
    explicit operator bool() const { return display != nullptr; }
};

XWin xOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL compares this version with its own before it fills the struct, so it has to be set
    // before the call.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

// False lets the server create a missing atom, so a name nobody has used still gives a valid atom,
// one that simply matches nothing in a property's list.
Atom atom(::Display* display, const char* name) { return XInternAtom(display, name, False); }

::Window rootOf(const XWin& x)
{
    // Asked of the window rather than taken as the display's default root, because the window may
    // be on another X screen, whose root has its own window manager and properties.
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x.display, x.window, &attributes)) return 0;
    return attributes.root;
}

// The atoms of an ATOM[] property of `window`.
std::vector<Atom> atomsOf(::Display* display, ::Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> atoms;
    // Reads at most 4096 atoms from the start of the property. A property that is missing or of
    // another type also returns Success, so type and format are checked too; the list then stays
    // empty.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data && type == XA_ATOM && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);  // Xlib's 32-bit form
        atoms.assign(values, values + count);
    }
    if (data) XFree(data);
    return atoms;
}

void sendToRoot(const XWin& x, const char* message, long l0, long l1, long l2, long l3, long l4)
{
    const ::Window root = rootOf(x);
    if (!root) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = x.window;
    e.xclient.message_type = atom(x.display, message);
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    // Both substructure masks are what EWMH prescribes for requests to the root: the window
    // manager selects redirect there, and so receives the message. The flush matters because no
    // reply is read here that would push the request out.
    XSendEvent(x.display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
    XFlush(x.display);
}

// Whether the running window manager lists `name` among what it supports.
bool wmSupports(const XWin& x, const char* name)
{
    const ::Window root = rootOf(x);
    if (!root) return false;
    const std::vector<Atom> supported = atomsOf(x.display, root, atom(x.display, "_NET_SUPPORTED"));
    return std::find(supported.begin(), supported.end(), atom(x.display, name)) != supported.end();
}

// The running window manager's name, as it gives it (_NET_WM_NAME of its check window).
std::string wmName(const XWin& x)
{
    const ::Window root = rootOf(x);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ::Window check = 0;
    // The root names a check window, and that window carries the name. If either property is
    // missing, the result is an empty string.
    if (root &&
        XGetWindowProperty(x.display, root, atom(x.display, "_NET_SUPPORTING_WM_CHECK"), 0, 1,
                           False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && count == 1)
        check = *reinterpret_cast<const ::Window*>(data);
    if (data) XFree(data);
    std::string name;
    // Cleared because the second query is skipped when there is no check window, and the XFree
    // below would otherwise free the first buffer again.
    data = nullptr;
    if (check &&
        XGetWindowProperty(x.display, check, atom(x.display, "_NET_WM_NAME"), 0, 64, False,
                           atom(x.display, "UTF8_STRING"), &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
        name.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return name;
}

}  // namespace

void xSetMappedFullScreen(SDL_Window* window, bool fullScreen)
{
    const XWin x = xOf(window);
    if (!x) return;
    const Atom state = atom(x.display, "_NET_WM_STATE");
    const Atom full = atom(x.display, "_NET_WM_STATE_FULLSCREEN");
    std::vector<Atom> atoms = atomsOf(x.display, x.window, state);
    // Erasing first and then appending keeps the atom from appearing twice when it was already
    // set. The whole list is written back, since PropModeReplace discards the old value, and the
    // other states survive only by being in it.
    std::erase(atoms, full);
    if (fullScreen) atoms.push_back(full);
    XChangeProperty(x.display, x.window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()),
                    static_cast<int>(atoms.size()));
    XFlush(x.display);
}

void xAskFullScreen(SDL_Window* window, bool fullScreen)
{
    const XWin x = xOf(window);
    if (!x) return;
    if (fullScreen) {
        // A window of a fixed size (its least and largest sizes one) is kept to it in full
        // screen too by some window managers (mutter, compiz).
        XSizeHints* hints = XAllocSizeHints();
        long supplied = 0;
        if (hints && XGetWMNormalHints(x.display, x.window, hints, &supplied) != 0) {
            // Only the two size-limit flags are cleared; the other hints go back as read. This
            // comes before the request below, so that the window manager finds the limits gone
            // when it handles it.
            hints->flags &= ~(PMinSize | PMaxSize);
            XSetWMNormalHints(x.display, x.window, hints);
        }
        if (hints) XFree(hints);
    }
    const auto full = static_cast<long>(atom(x.display, "_NET_WM_STATE_FULLSCREEN"));
    sendToRoot(x, "_NET_WM_STATE", fullScreen ? kAdd : kRemove, full, 0, kFromApplication, 0);
    if (fullScreen) return;
    // One _NET_WM_STATE message can change two states, so both maximized directions go together,
    // after full screen has been removed.
    const auto vertical = static_cast<long>(atom(x.display, "_NET_WM_STATE_MAXIMIZED_VERT"));
    const auto horizontal = static_cast<long>(atom(x.display, "_NET_WM_STATE_MAXIMIZED_HORZ"));
    sendToRoot(x, "_NET_WM_STATE", kRemove, vertical, horizontal, kFromApplication, 0);
}

bool xWmTakesFullScreen(SDL_Window* window)
{
    const XWin x = xOf(window);
    return x && wmSupports(x, "_NET_WM_STATE_FULLSCREEN");
}

bool xWmSpansHeads(SDL_Window* window)
{
    const XWin x = xOf(window);
    // xfwm4 (4.18) lists the request, takes only the first head's number, and makes the window
    // full screen on the first head whatever it was told.
    return x && wmSupports(x, "_NET_WM_FULLSCREEN_MONITORS") && wmName(x) != "Xfwm4";
}

void xAskFullScreenHead(SDL_Window* window, int head)
{
    const XWin x = xOf(window);
    if (!x) return;
    // The four numbers are the heads whose top, bottom, left and right edges bound the window.
    // Giving the same one four times, such as 1, 1, 1, 1, confines it to that head.
    sendToRoot(x, "_NET_WM_FULLSCREEN_MONITORS", head, head, head, head, kFromApplication);
}

bool xAskPlace(SDL_Window* window, const Rect& where)
{
    const XWin x = xOf(window);
    if (!x || !wmSupports(x, "_NET_MOVERESIZE_WINDOW")) return false;
    constexpr long kStaticGravity = 10;  // the inside's own coordinates
    constexpr long kAllFour = 0xF << 8;  // x, y, width and height given
    constexpr long kFromApplicationBit = 1L << 12;
    // The first value packs gravity in the low byte, the given fields in bits 8 to 11 and the
    // sender's kind from bit 12: 0x00A + 0xF00 + 0x1000 = 0x1F0A. True means only that the request
    // was sent, not that the window has moved.
    sendToRoot(x, "_NET_MOVERESIZE_WINDOW", kStaticGravity | kAllFour | kFromApplicationBit,
               where.left, where.top, where.width(), where.height());
    return true;
}

}  // namespace gfx::sdl
