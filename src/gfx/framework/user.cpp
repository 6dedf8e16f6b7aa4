// Windows, window classes, the message queue, timers and the other calls of the window layer.
// One thread owns all of it, as on the platform.
#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "gfx/display/display.h"
#include "gfx/framework/client_area.h"
#include "gfx/framework/gdi.h"
#include "gfx/framework/handle_table.h"
#include "gfx/framework/object_table.h"
#include "gfx/framework/user.h"
#include "gfx/pixels/resources.h"

namespace gfx {
namespace {

// Holds its own copy of the class name, and wc.lpszClassName points into that copy, so a record
// must stay where it was built.
struct WindowClassRecord {
    std::string name;
    WNDCLASS wc;
};

struct WindowRecord {
    bool visible = false;
    bool needsPaint = false;
    // Set once DestroyWindow starts. The handle still resolves while the last messages run, but
    // the window no longer counts as visible or paintable.
    bool destroying = false;
    const WindowClassRecord* cls = nullptr;
    std::string title;
    // Stored without WS_VISIBLE; `visible` alone tells whether the window shows.
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    Rect clientRect;  // screen coordinates
    LPVOID userData = nullptr;
};

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT interval;
    // In milliseconds on the clock that now() reads.
    std::uint64_t due;
};

struct IconRecord {
    Surface icon32;
    Surface icon16;
    int id;
};

// Classes and icons are in deques because pointers to their elements are kept, and a deque's
// push_back leaves existing elements in place.
struct Windowing {
    std::deque<WindowClassRecord> classes;
    HandleTable<WindowRecord> windows;
    std::deque<MSG> queue;
    bool quitPosted = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    // The cursor shows while this is 0 or more.
    int cursorCount = 0;
    HWND focus = nullptr;
    std::deque<IconRecord> icons;
};

Windowing& state()
{
    static Windowing w;
    return w;
}

// Before the only thread blocks for up to `ms` (UINT32_MAX: until something happens), what was
// drawn is made visible, so that it is what the user sees during the pause. A block that ends
// before the display's next frame leaves the present to that frame: a paced show waits between
// passes, and a step may sleep a few milliseconds, and either would otherwise present on every
// pass.
void presentBeforeBlocking(Display& d, std::uint32_t ms)
{
    // With 12 ms left to the frame, a 5 ms pause presents nothing; with 3 ms left it presents
    // first.
    if (ms == UINT32_MAX || ms >= d.msUntilFrame()) d.present();
}

void waitOn(Display& d, std::uint32_t maxMs)
{
    presentBeforeBlocking(d, maxMs);
    d.waitInput(maxMs);
}

HWND toHwnd(HandleBits bits) { return reinterpret_cast<HWND>(bits); }
HandleBits bitsOf(HWND hwnd) { return reinterpret_cast<HandleBits>(hwnd); }

// Null for a null, stale or made-up handle, which is how the calls below detect a window that has
// gone.
WindowRecord* lookup(HWND hwnd) { return state().windows.find(bitsOf(hwnd)); }

const IconRecord* icon(HICON h)
{
    // An icon handle is its position in the deque plus one, so that 0 can mean no icon.
    const auto index1 = reinterpret_cast<std::uintptr_t>(h);
    auto& icons = state().icons;
    if (index1 == 0 || index1 > icons.size()) return nullptr;
    return &icons[index1 - 1];
}

// The window that keys go to: the last top-level window shown, while it lives.
HWND focusWindow()
{
    Windowing& s = state();
    if (lookup(s.focus)) return s.focus;
    // Without a live focus window, keys go to the first live top-level window in slot order, shown
    // or not. The choice is not stored, so it is made anew for each event.
    for (std::size_t i = 0; i < s.windows.size(); ++i) {
        const WindowRecord& w = s.windows.at(i);
        if (s.windows.live(i) && !w.parent && !w.destroying) return toHwnd(s.windows.handleOf(i));
    }
    return nullptr;
}

LPARAM keyLParam(bool repeat, bool alt, bool up)
{
    LPARAM l = 1;  // repeat count
    if (alt) l |= KF_ALTDOWN_LPARAM;
    // A release also sets the "was down" bit, since a key must be down to come up. A plain release
    // gives 0xC0000001, an auto-repeated press 0x40000001.
    if (repeat || up) l |= KF_REPEAT_LPARAM;
    if (up) l |= KF_UP_LPARAM;
    return l;
}

void post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window is not checked here; PostMessage does that for its callers. The time and point of
    // the message stay zero.
    MSG m;
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    state().queue.push_back(m);
}

// Moves what the display has into the queue, translated to messages.
void pumpInput()
{
    Display* display = currentDisplay();
    if (!display) return;
    InputEvent e;
    while (display->pollInput(e)) {
        // Handled before the target is looked up, so that quitting works with no window at all.
        if (e.kind == InputKind::Quit) {
            PostQuitMessage(1);
            continue;
        }
        const HWND target = focusWindow();
        // Input that arrives while there is no window is dropped, not saved for a later one.
        if (!target) continue;
        switch (e.kind) {
        case InputKind::KeyDown:
            post(target, WM_KEYDOWN, e.vk, keyLParam(e.repeat, false, false));
            break;
        case InputKind::KeyUp: post(target, WM_KEYUP, e.vk, keyLParam(false, false, true)); break;
        case InputKind::SysKeyDown:
            post(target, WM_SYSKEYDOWN, e.vk, keyLParam(e.repeat, e.alt, false));
            break;
        case InputKind::SysKeyUp:
            post(target, WM_SYSKEYUP, e.vk, keyLParam(false, e.alt, true));
            break;
        case InputKind::LButtonDown:
        case InputKind::LButtonUp: {
            // Not null: focusWindow() has just found this window alive.
            const WindowRecord* w = lookup(target);
            const int x = e.x - w->clientRect.left;
            const int y = e.y - w->clientRect.top;
            // Each coordinate is cut to 16 bits so that a negative x can't spill into y. With the
            // client area at (100, 50), a press at (130, 45) becomes (30, -5) and packs to
            // 0xFFFB001E.
            const auto packed = static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                                    static_cast<std::uint32_t>(x & 0xFFFF));
            post(target, e.kind == InputKind::LButtonDown ? WM_LBUTTONDOWN : WM_LBUTTONUP,
                 e.kind == InputKind::LButtonDown ? MK_LBUTTON : 0, packed);
            break;
        }
        case InputKind::Close: post(target, WM_CLOSE, 0, 0); break;
        // Quit was dealt with above; pointer moves and touches make no message.
        case InputKind::Quit:
        case InputKind::PointerMove:
        case InputKind::Touch: break;
        }
    }
}

std::uint64_t now()
{
    Display* d = currentDisplay();
    // Without a display there is no clock, and time stands at 0.
    return d ? d->clock().nowMs() : 0;
}

void killTimersOf(HWND hwnd)
{
    auto& timers = state().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& t) { return t.hwnd == hwnd; }),
                 timers.end());
}

}  // namespace

std::optional<ClientArea> clientAreaOf(HWND hwnd)
{
    const WindowRecord* w = lookup(hwnd);
    if (!w) return std::nullopt;
    // A window being destroyed reports itself hidden, so its handlers for the last messages have
    // nothing visible to draw on.
    return ClientArea{w->clientRect, w->visible && !w->destroying};
}

void detachWindowObject(HWND hwnd)
{
    // The window itself lives on; GetWindowUserData answers null for it from now on.
    if (WindowRecord* w = lookup(hwnd)) w->userData = nullptr;
}

void resetWindowing()
{
    // Windows go without WM_DESTROY or any other message. Registered classes, loaded icons and the
    // cursor count are kept.
    Windowing& s = state();
    for (std::size_t i = 0; i < s.windows.size(); ++i) s.windows.release(i);
    s.queue.clear();
    s.quitPosted = false;
    s.quitCode = 0;
    s.timers.clear();
    s.focus = nullptr;
    // Contexts may still hold targets worked out for the windows just released.
    targetsChanged();
}

}  // namespace gfx

using namespace gfx;

BOOL RegisterClass(const WNDCLASS* wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return FALSE;
    Windowing& s = state();
    for (const auto& c : s.classes) {
        // A second registration of a name fails and leaves the first in force.
        if (c.name == wc->lpszClassName) return FALSE;
    }
    s.classes.push_back({wc->lpszClassName, *wc});
    // The caller's string may not outlive this call, so the copy is pointed at the record's own
    // name. This has to follow push_back, because the characters of a short string can move with
    // it.
    s.classes.back().wc.lpszClassName = s.classes.back().name.c_str();
    return TRUE;
}

HWND CreateWindowEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU /*menu*/, HINSTANCE /*instance*/,
                    LPVOID lpParam)
{
    Windowing& s = state();
    if (!className) return nullptr;
    const WindowClassRecord* cls = nullptr;
    for (const auto& c : s.classes) {
        if (c.name == className) cls = &c;
    }
    // A parent is optional, but one that is given must be alive.
    if (!cls || (parent && !lookup(parent))) return nullptr;

    const std::size_t index = s.windows.acquire();
    if (index == HandleTable<WindowRecord>::kNoSlot) return nullptr;
    WindowRecord& w = s.windows.at(index);
    // A reused slot may still hold the record of an earlier window.
    w = WindowRecord{};
    w.cls = cls;
    w.title = windowName ? windowName : "";
    // The window starts hidden whatever the style asks; ShowWindow below makes it visible once
    // creation has succeeded.
    w.style = style & ~WS_VISIBLE;
    w.exStyle = exStyle;
    w.parent = parent;
    const Rect frame{x, y, x + (width > 0 ? width : 0), y + (height > 0 ? height : 0)};
    // The frame: a sunken client edge takes 2 pixels on each side, a border 1.
    const int edge = ((exStyle & WS_EX_CLIENTEDGE) ? 2 : 0) + ((style & WS_BORDER) ? 1 : 0);
    // With both edges, x = 10 and width = 100 give a client area from 13 to 107, 94 pixels wide.
    w.clientRect = {frame.left + edge, frame.top + edge, frame.right - edge, frame.bottom - edge};
    // A frame narrower than its edges would turn inside out: x = 10 and width = 4 give 13 to 11,
    // made an empty 13 to 13.
    if (w.clientRect.right < w.clientRect.left) w.clientRect.right = w.clientRect.left;
    if (w.clientRect.bottom < w.clientRect.top) w.clientRect.bottom = w.clientRect.top;
    // Set before the first message, because WM_NCCREATE and WM_CREATE carry no parameters here: a
    // window procedure gets at lpParam through GetWindowUserData.
    w.userData = lpParam;
    // A new handle: no context has a target for it yet.
    const HWND hwnd = toHwnd(s.windows.activate(index));

    // The window procedure can refuse creation with 0 from WM_NCCREATE, after which WM_CREATE is
    // not sent, or with -1 from WM_CREATE. The window is live by then, so it ends through
    // DestroyWindow with the usual last messages.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, 0) || SendMessage(hwnd, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    // The handlers that ran above may have destroyed the window.
    return lookup(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd)
{
    WindowRecord* w = lookup(hwnd);
    // A handler of WM_DESTROY or WM_NCDESTROY that calls this again gets FALSE instead of
    // recursing.
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    // Before the messages, so that contexts used in their handlers work out their target again.
    targetsChanged();
    killTimersOf(hwnd);
    if (w->visible) {
        w->visible = false;
        if (!w->parent) {
            // The display is told of top-level windows only, and only if they were showing.
            if (Display* d = currentDisplay()) d->windowDestroyed();
        }
    }
    // Both messages go out while the handle is still valid; SendMessage would drop them after the
    // release below.
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    Windowing& s = state();
    // Looked up again, since the handlers ran in between. Messages still queued for the window are
    // left there, and SendMessage ignores them later.
    if (lookup(hwnd)) s.windows.release(HandleTable<WindowRecord>::indexOf(bitsOf(hwnd)));
    if (s.focus == hwnd) s.focus = nullptr;
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int cmdShow)
{
    WindowRecord* w = lookup(hwnd);
    if (!w || w->destroying) return FALSE;
    // The result is the visibility before the call, not success.
    const BOOL wasVisible = w->visible ? TRUE : FALSE;
    // Every command other than SW_HIDE simply shows the window.
    if (cmdShow == SW_HIDE) {
        if (w->visible) {
            w->visible = false;
            targetsChanged();
            SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        }
        return wasVisible;
    }
    // Showing a visible window again changes nothing, not even the focus.
    if (w->visible) return wasVisible;
    w->visible = true;
    // Must come before GetDC below, or the erase could draw with a target from when the window was
    // hidden.
    targetsChanged();
    // Makes UpdateWindow or PeekMessage deliver a WM_PAINT.
    w->needsPaint = true;
    if (!w->parent) {
        state().focus = hwnd;
        if (Display* d = currentDisplay()) {
            WindowInfo info;
            info.title = w->title;
            info.topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
            if (const IconRecord* ic = icon(w->cls->wc.hIcon)) {
                // These point into the icon deque, whose entries are not removed.
                info.icon32 = &ic->icon32;
                info.icon16 = &ic->icon16;
            }
            d->windowShown(info);
        }
    }
    SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
    // Showing erases the client area with the class's background brush.
    if (HDC dc = GetDC(hwnd)) {
        // The context travels in wParam, where DefWindowProc takes it out again for FillRect.
        SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(hwnd, dc);
    }
    return wasVisible;
}

BOOL UpdateWindow(HWND hwnd)
{
    WindowRecord* w = lookup(hwnd);
    if (!w) return FALSE;
    // Goes straight to the window procedure, past the queue. The mark stays set unless the message
    // reaches DefWindowProc, which clears it.
    if (w->needsPaint && w->visible) SendMessage(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    const WindowRecord* w = lookup(hwnd);
    // The answer is in client coordinates: an area from 13 to 107 on the screen is reported as 0
    // to 94.
    if (!w || !rect) return FALSE;
    *rect = {0, 0, w->clientRect.width(), w->clientRect.height()};
    return TRUE;
}

LPVOID GetWindowUserData(HWND hwnd)
{
    const WindowRecord* w = lookup(hwnd);
    return w ? w->userData : nullptr;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Zero here would make CreateWindowEx give up.
    case WM_NCCREATE: return TRUE;
    // Alt+F4 arrives here by way of WM_SYSCOMMAND and WM_CLOSE. Each step goes through
    // SendMessage, so the window's own procedure can stop the closing at any of them.
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the window; every other system key has nothing to do (no menu).
        if (wParam == VK_F4 && (lParam & KF_ALTDOWN_LPARAM))
            SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are not part of the command: 0xF063 still means SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_ERASEBKGND: {
        const WindowRecord* w = lookup(hwnd);
        // Zero tells the sender that nothing was erased.
        if (!w || !w->cls->wc.hbrBackground) return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, w->cls->wc.hbrBackground);
        return 1;
    }
    case WM_PAINT:
        // Until this is cleared, PeekMessage reports the same WM_PAINT again and again.
        if (WindowRecord* w = lookup(hwnd)) w->needsPaint = false;
        return 0;
    // Zero also lets WM_CREATE succeed, where only -1 refuses.
    default: return 0;
    }
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WindowRecord* w = lookup(hwnd);
    // Messages for a window that has gone end here, including those still queued when it was
    // destroyed.
    if (!w) return 0;
    // A direct call: the handler has finished when this returns, and it may have destroyed the
    // window.
    return w->cls->wc.lpfnWndProc(hwnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is allowed; GetMessage returns such a message, but DispatchMessage ignores it.
    if (hwnd && !lookup(hwnd)) return FALSE;
    post(hwnd, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    // A flag and not a queue entry, so messages already posted are delivered first. A second call
    // before the quit is fetched replaces the exit code.
    state().quitPosted = true;
    state().quitCode = exitCode;
}

BOOL PeekMessage(MSG* msg, HWND /*hwnd*/, UINT /*filterMin*/, UINT /*filterMax*/, UINT removeMsg)
{
    Windowing& s = state();
    // Input is collected on each call, even one that only looks. The window and filter arguments
    // have no effect.
    pumpInput();
    const bool remove = (removeMsg & PM_REMOVE) != 0;
    // Posted messages, then quit, then paint, then timers: the platform's order.
    if (!s.queue.empty()) {
        *msg = s.queue.front();
        if (remove) s.queue.pop_front();
        return TRUE;
    }
    if (s.quitPosted) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(s.quitCode);
        // A fetched quit is reported once; one only peeked at stays.
        if (remove) s.quitPosted = false;
        return TRUE;
    }
    for (std::size_t i = 0; i < s.windows.size(); ++i) {
        const WindowRecord& w = s.windows.at(i);
        // PM_REMOVE does not take a paint away: it is made from the window's state and comes back
        // until needsPaint is cleared. Timers wait behind it meanwhile.
        if (s.windows.live(i) && w.visible && w.needsPaint && !w.destroying) {
            *msg = MSG{};
            msg->hwnd = toHwnd(s.windows.handleOf(i));
            msg->message = WM_PAINT;
            return TRUE;
        }
    }
    if (!s.timers.empty()) {
        const std::uint64_t t = now();
        for (Timer& timer : s.timers) {
            // Among timers that are due, the one set up first wins.
            if (timer.due <= t) {
                *msg = MSG{};
                msg->hwnd = timer.hwnd;
                msg->message = WM_TIMER;
                msg->wParam = timer.id;
                // Counted from now, so missed ticks merge into one. A 100 ms timer due at 1000 but
                // fetched at 1350 ticks once and is next due at 1450.
                if (remove) timer.due = t + timer.interval;
                return TRUE;
            }
        }
    }
    return FALSE;
}

namespace {
// How long a wait may last before a timer is due: at most `limit` ms.
std::uint32_t untilNextTimer(std::uint32_t limit)
{
    std::uint32_t wait = limit;
    const std::uint64_t t = now();
    for (const Timer& timer : state().timers) {
        // An overdue timer gives 0, so the wait ends at once instead of wrapping round to a huge
        // number.
        const std::uint64_t left = timer.due > t ? timer.due - t : 0;
        // The minimum is taken in 64 bits and can't exceed `wait`, so the cast loses nothing. With
        // a limit of 500 at time 1000, timers due at 1200 and 1700 give 200.
        wait = static_cast<std::uint32_t>(std::min<std::uint64_t>(wait, left));
    }
    return wait;
}
}  // namespace

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    for (;;) {
        // FALSE for WM_QUIT is what ends the usual message loop.
        if (PeekMessage(msg, hwnd, filterMin, filterMax, PM_REMOVE)) return msg->message != WM_QUIT;
        Display* d = currentDisplay();
        // With no display neither input nor time can arrive, so waiting would last forever; the
        // loop is told to quit instead.
        if (!d) {
            *msg = MSG{};
            msg->message = WM_QUIT;
            return FALSE;
        }
        // A wait may end without a message, for instance after a pointer move, hence the loop.
        waitOn(*d, untilNextTimer(UINT32_MAX));
    }
}

DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* /*pHandles*/, BOOL /*fWaitAll*/,
                                DWORD dwMilliseconds, DWORD /*dwWakeMask*/)
{
    // There are no kernel objects here to wait on; only the queue.
    if (nCount != 0) return WAIT_FAILED;
    // In 64 bits, so a long timeout added to the current time doesn't wrap.
    const std::uint64_t deadline = dwMilliseconds == INFINITE ? UINT64_MAX : now() + dwMilliseconds;
    MSG peek;
    for (;;) {
        // Only a look: the message stays for the GetMessage or PeekMessage that follows. It comes
        // before the deadline check, so a timeout of 0 still polls once.
        if (PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE)) return WAIT_OBJECT_0;
        Display* d = currentDisplay();
        const std::uint64_t t = now();
        if (!d || t >= deadline) return WAIT_TIMEOUT;
        const std::uint64_t left = deadline - t;
        // Waits in pieces that end at the next timer. An infinite wait is cut to UINT32_MAX, which
        // stands for no limit.
        waitOn(*d,
               untilNextTimer(left >= UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(left)));
    }
}

// No character messages are made from keys here, hence FALSE.
BOOL TranslateMessage(const MSG* /*msg*/) { return FALSE; }

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg || !msg->hwnd) return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, void* /*timerProc*/)
{
    // A timer needs a live window; 0 reports the failure. The callback argument is ignored, and
    // ticks come as WM_TIMER.
    if (!lookup(hwnd)) return 0;
    const std::uint64_t due = now() + elapseMs;
    for (Timer& t : state().timers) {
        // Setting an existing timer again restarts it with the new interval instead of adding a
        // second one.
        if (t.hwnd == hwnd && t.id == id) {
            t.interval = elapseMs;
            t.due = due;
            return id;
        }
    }
    state().timers.push_back({hwnd, id, elapseMs, due});
    return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    auto& timers = state().timers;
    const auto it = std::find_if(timers.begin(), timers.end(),
                                 [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end()) return FALSE;
    // No tick of PeekMessage's is left behind, as it makes them on demand and doesn't queue them.
    timers.erase(it);
    return TRUE;
}

namespace {

BoxIcon boxIcon(UINT type)
{
    // The mask drops the button bits and others outside the icon field, so they can't hide the
    // icon.
    switch (type & MB_ICONMASK) {
    case MB_ICONINFORMATION: return BoxIcon::Information;
    case MB_ICONQUESTION: return BoxIcon::Question;
    case MB_ICONWARNING: return BoxIcon::Warning;
    case MB_ICONERROR: return BoxIcon::Error;
    default: return BoxIcon::None;
    }
}

int dialogId(BoxAnswer answer)
{
    switch (answer) {
    case BoxAnswer::Ok: return IDOK;
    }
    // Reached only by a value outside the enumeration.
    return IDOK;
}

}  // namespace

// Every box has the one OK button here (MB_OK), whatever else the type asks for. The owner is
// not passed on: the display's box is modal to the whole program, which has one window.
int MessageBox(HWND /*owner*/, LPCTSTR text, LPCTSTR caption, UINT type)
{
    Display* d = currentDisplay();
    // Zero means that no box was shown.
    if (!d) return 0;
    const BoxRequest box{.text = text ? text : "",
                         .caption = caption ? caption : "Error",
                         .icon = boxIcon(type),
                         .buttons = BoxButtons::Ok};
    // The box blocks until it is answered, so what was drawn is presented first, whatever time is
    // left to the next frame.
    presentBeforeBlocking(*d, UINT32_MAX);
    return dialogId(d->messageBox(box));
}

int ShowCursor(BOOL show)
{
    Windowing& s = state();
    const bool wasShown = s.cursorCount >= 0;
    s.cursorCount += show ? 1 : -1;
    const bool shown = s.cursorCount >= 0;
    // The display hears only of a crossing between 0 and -1. Two hides from 0 give -2 and one
    // call; it then takes two shows to bring the cursor back.
    if (shown != wasShown) {
        if (Display* d = currentDisplay()) d->showCursor(shown);
    }
    return s.cursorCount;
}

int GetSystemMetrics(int index)
{
    Display* d = currentDisplay();
    if (!d) return 0;
    switch (index) {
    case SM_CXSCREEN: return d->screenSize().width;
    case SM_CYSCREEN: return d->screenSize().height;
    default: return 0;
    }
}

HICON LoadIcon(HINSTANCE /*instance*/, LPCTSTR name)
{
    if (!IS_INTRESOURCE(name)) return nullptr;
    const int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
    auto& icons = state().icons;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        // An icon loaded before gets the same handle again, with no second decoding.
        if (icons[i].id == id) return reinterpret_cast<HICON>(i + 1);
    }
    const ResourceEntry* res = findResource(id, ResourceType::Icon);
    if (!res) return nullptr;
    std::optional<Surface> big = decodeIcon({res->data, res->size}, 32);
    std::optional<Surface> small = decodeIcon({res->data, res->size}, 16);
    // Both sizes are needed; nothing is stored if either fails to decode.
    if (!big || !small) return nullptr;
    icons.push_back({std::move(*big), std::move(*small), id});
    // The new size is the new entry's index plus one, the form that icon() expects.
    return reinterpret_cast<HICON>(icons.size());
}

HCURSOR LoadCursor(HINSTANCE instance, LPCTSTR name)
{
    // Only the system's arrow exists here.
    if (instance || name != IDC_ARROW) return nullptr;
    // The handle is just the id as a number and must not be dereferenced.
    return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(IDC_ARROW_ID));
}

void Sleep(DWORD ms)
{
    Display* d = currentDisplay();
    // Without a display there is no clock to sleep on, so the call returns at once.
    if (!d) return;
    presentBeforeBlocking(*d, ms);
    d->clock().sleep(ms);
}

// Cut to 32 bits, so it wraps to 0 after about 49.7 days. Unsigned differences stay right across
// the wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
DWORD GetTickCount() { return static_cast<DWORD>(now()); }
