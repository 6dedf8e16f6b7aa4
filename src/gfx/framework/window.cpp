/*
 * Binds a CWnd object to a platform window and routes messages between them. CreateEx hands the
 * object over as the window's user data; AfxWndProc reads it back, notes the message in
 * g_currentMessage and calls WindowProc, which tries the message map and then the default
 * processing. The bond is undone from either end, by the destructor or by OnNcDestroy, and both
 * clear m_hWnd and detach the object.
 */
#include "gfx/framework/window.h"

#include <cstdio>
#include <deque>
#include <string>

#include "gfx/framework/thread.h"

namespace {

// The message being handled, for Default(). Kept outside the window object because a handler
// may delete the window before it returns.
MSG g_currentMessage;

}  // namespace

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CWnd::~CWnd()
{
    // A window object that goes before its window: the window goes too, without calling back
    // into the object being destroyed.
    if (m_hWnd) {
        HWND h = m_hWnd;
        m_hWnd = nullptr;
        gfx::detachWindowObject(h);
        ::DestroyWindow(h);
    }
}

CWnd* CWnd::FromHandle(HWND hWnd) { return static_cast<CWnd*>(::GetWindowUserData(hWnd)); }

BOOL CWnd::PreCreateWindow(CREATESTRUCT& /*cs*/) { return TRUE; }

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam)
{
    CREATESTRUCT cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    // lpParam is there for PreCreateWindow to read; the window itself gets the object, not this
    // value, as its user data.
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // A refusal ends as a destroyed window would, so a CFrameWnd has deleted itself by the
        // time FALSE is returned and the caller must not touch it.
        PostNcDestroy();
        return FALSE;
    }
    // The window's user data is this object from the first message on.
    HWND h =
        ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style),
                         cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, this);
    return h ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message);
    if (!entry) return FALSE;
    const LRESULT r = entry->pfn(this, wParam, lParam);
    if (pResult) *pResult = r;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

void CWnd::PostNcDestroy() {}

// Meant to be called from a handler, since it replays the message AfxWndProc noted; m_hWnd must
// still be set.
LRESULT CWnd::Default()
{
    return DefWindowProc(g_currentMessage.message, g_currentMessage.wParam,
                         g_currentMessage.lParam);
}

void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnTimer(UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }

void CWnd::OnNcDestroy()
{
    // The main window takes the message loop with it.
    CWinThread* thread = AfxGetThread();
    if (thread && thread->m_pMainWnd == this) {
        thread->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    // Default comes before m_hWnd is cleared, because DefWindowProc passes that handle on. The
    // handle is cleared before PostNcDestroy so that a delete there leaves the destructor no
    // window to destroy.
    Default();
    HWND h = m_hWnd;
    m_hWnd = nullptr;
    gfx::detachWindowObject(h);
    PostNcDestroy();  // may delete this
}

LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandle(hWnd);
    if (!wnd) return ::DefWindowProc(hWnd, message, wParam, lParam);
    // CreateWindowEx has not returned yet at this point, so the handle is stored here for handlers
    // that run during creation.
    if (message == WM_NCCREATE) wnd->m_hWnd = hWnd;
    // A handler can send messages, which re-enters this function; the saved copy lets its later
    // call to Default still find its own message. After WindowProc returns, wnd may be deleted, so
    // nothing below uses it.
    const MSG saved = g_currentMessage;
    g_currentMessage.hwnd = hWnd;
    g_currentMessage.message = message;
    g_currentMessage.wParam = wParam;
    g_currentMessage.lParam = lParam;
    const LRESULT r = wnd->WindowProc(message, wParam, lParam);
    g_currentMessage = saved;
    return r;
}

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // One class per distinct set of attributes; the name spells them out.
    static std::deque<std::string> names;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "GfxWnd:%x:%p:%p:%p", nClassStyle,
                  static_cast<void*>(hCursor), static_cast<void*>(hbrBackground),
                  static_cast<void*>(hIcon));
    for (const std::string& n : names) {
        if (n == buffer) return n.c_str();
    }
    WNDCLASS wc;
    wc.style = nClassStyle;
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = buffer;
    if (!::RegisterClass(&wc)) return nullptr;
    names.emplace_back(buffer);
    // A deque keeps its elements in place when it grows at the end, so names returned earlier stay
    // valid.
    return names.back().c_str();
}

const RECT CFrameWnd::rectDefault = {0, 0, 640, 480};

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
END_MESSAGE_MAP()

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                       const RECT& rect, CWnd* pParentWnd, LPCTSTR /*lpszMenuName*/,
                       DWORD dwExStyle, CCreateContext* /*pContext*/)
{
    // The platform wants a size where the rectangle holds edges: rectDefault gives 640 by 480 at
    // 0, 0.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

void CFrameWnd::PostNcDestroy() { delete this; }
