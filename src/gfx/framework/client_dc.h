// The device context of a window's client area.
#pragma once

#include "gfx/framework/dc.h"

class CWnd;

// A window's client area, fresh on every construction: the default 1-pixel black pen, the stock
// white brush, released when the object goes.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd = nullptr;
};
