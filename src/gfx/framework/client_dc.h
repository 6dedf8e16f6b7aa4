// The device context of a window's client area.
#pragma once

#include "gfx/framework/dc.h"
#include "gfx/framework/window.h"

// A window's client area, fresh on every construction: the default 1-pixel black pen, the stock
// white brush, released when the object goes. Inline: a screen step opens one every pass.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr)
    {
        Attach(::GetDC(m_hWnd));
    }
    ~CClientDC() override
    {
        if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
    }

protected:
    HWND m_hWnd = nullptr;
};
