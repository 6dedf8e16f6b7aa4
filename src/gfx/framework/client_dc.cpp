/*
 * Opens a window's device context on construction and releases it on destruction.
 */
#include "gfx/framework/client_dc.h"

#include "gfx/framework/window.h"

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr)
{
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}
