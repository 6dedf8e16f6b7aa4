// The window calls of the platform as free functions: classes, windows, the message queue,
// timers, message boxes, the cursor and screen metrics. The framework classes in framework.h
// forward to these.
#pragma once

#include "gfx/framework/types.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCTSTR lpszClassName = nullptr;
};

using HANDLE = void*;

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD QS_ALLINPUT = 0x04FF;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

BOOL RegisterClass(const WNDCLASS* wc);
// lpParam becomes the window's user data before the first message reaches its procedure.
HWND CreateWindowEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID lpParam);
BOOL DestroyWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmdShow);
BOOL UpdateWindow(HWND hwnd);
BOOL GetClientRect(HWND hwnd, RECT* rect);
LPVOID GetWindowUserData(HWND hwnd);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
// Blocks until a message is waiting (WAIT_OBJECT_0 + nCount) or dwMilliseconds have passed
// (WAIT_TIMEOUT). There are no kernel objects here: nCount must be 0.
DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll,
                                DWORD dwMilliseconds, DWORD dwWakeMask);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, void* timerProc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type);
int ShowCursor(BOOL show);
int GetSystemMetrics(int index);
HICON LoadIcon(HINSTANCE instance, LPCTSTR name);
HCURSOR LoadCursor(HINSTANCE instance, LPCTSTR name);
void Sleep(DWORD ms);
DWORD GetTickCount();

namespace gfx {
// The window keeps going but no longer calls back into the object that was its user data.
void detachWindowObject(HWND hwnd);
// Forgets every window, class, timer and queued message: a fresh start for the next run of an
// application in the same process (tests).
void resetWindowing();
}  // namespace gfx
