// The framework's windows: command targets with message maps, CWnd and CFrameWnd. Messages reach
// a window through its map (and the maps of its bases); what no map handles goes to the
// platform's default processing.
#pragma once

#include "gfx/framework/dc.h"
#include "gfx/framework/types.h"
#include "gfx/framework/user.h"

class CCmdTarget;

using AFX_PMSG = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define afx_msg

#define DECLARE_MESSAGE_MAP()                       \
protected:                                          \
    static const AFX_MSGMAP* GetThisMessageMap();   \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                 \
    {                                                                               \
        using ThisClass [[maybe_unused]] = theClass;                                \
        using TheBaseClass = baseClass;                                             \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {

#define END_MESSAGE_MAP()                                                           \
            {0, nullptr}};                                                          \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap,     \
                                              &messageEntries[0]};                  \
        return &messageMap;                                                         \
    }

// Each entry unpacks the message's parameters and calls the handler of the class the map
// belongs to.
#define ON_WM_KEYDOWN()                                                                    \
    {WM_KEYDOWN, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                        \
         static_cast<ThisClass*>(t)->OnKeyDown(static_cast<UINT>(w),                       \
                                                static_cast<UINT>(l & 0xFFFF),             \
                                                static_cast<UINT>((l >> 16) & 0xFFFF));    \
         return 0;                                                                         \
     }},
#define ON_WM_TIMER()                                                                      \
    {WM_TIMER, [](CCmdTarget* t, WPARAM w, LPARAM) -> LRESULT {                            \
         static_cast<ThisClass*>(t)->OnTimer(static_cast<UINT>(w));                        \
         return 0;                                                                         \
     }},
#define ON_WM_LBUTTONDOWN()                                                                \
    {WM_LBUTTONDOWN, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                    \
         static_cast<ThisClass*>(t)->OnLButtonDown(                                        \
             static_cast<UINT>(w), CPoint(static_cast<short>(l & 0xFFFF),                  \
                                          static_cast<short>((l >> 16) & 0xFFFF)));        \
         return 0;                                                                         \
     }},
#define ON_WM_NCDESTROY()                                                                  \
    {WM_NCDESTROY, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {                          \
         static_cast<ThisClass*>(t)->OnNcDestroy();                                        \
         return 0;                                                                         \
     }},

class CCmdTarget : public CObject {
public:
    CCmdTarget() = default;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // The first entry for the message in this object's map or its bases' maps.
    [[nodiscard]] const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;
};

struct CREATESTRUCT {
    LPVOID lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    LPCTSTR lpszName = nullptr;
    LPCTSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

struct CCreateContext;

class CWnd : public CCmdTarget {
public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    ~CWnd() override;

    operator HWND() const { return m_hWnd; }
    [[nodiscard]] HWND GetSafeHwnd() const { return m_hWnd; }
    static CWnd* FromHandle(HWND hWnd);

    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                          DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hWndParent,
                          HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    void GetClientRect(RECT* lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void* lpfnTimer)
    {
        return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
    }
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK)
    {
        return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
    }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return ::SendMessage(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return ::PostMessage(m_hWnd, message, wParam, lParam);
    }

protected:
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Runs after the window is gone; a frame window deletes itself here.
    virtual void PostNcDestroy();
    // The default processing of the message being handled.
    LRESULT Default();

    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnTimer(UINT nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnNcDestroy();

    DECLARE_MESSAGE_MAP()

private:
    friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
};

LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// A class registered for the framework's windows; the name stays valid for the process.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr,
                            HBRUSH hbrBackground = nullptr, HICON hIcon = nullptr);

class CFrameWnd : public CWnd {
public:
    static const RECT rectDefault;

    CFrameWnd() = default;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPED,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr,
                LPCTSTR lpszMenuName = nullptr, DWORD dwExStyle = 0,
                CCreateContext* pContext = nullptr);

protected:
    // Adds the sunken client edge.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Frame windows live on the heap and go with their window.
    void PostNcDestroy() override;

    DECLARE_MESSAGE_MAP()
};

// Resource handles: the program's own module.
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
