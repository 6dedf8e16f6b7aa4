// The framework's GDI wrappers: objects that hold a handle, and device contexts. A thin skin:
// every call forwards to the platform calls of gdi.h, inline, so that a call of the program's
// costs one function entry at most (that of the platform's call, where it is not inline itself).
#pragma once

#include <type_traits>

#include "gfx/framework/cobject.h"
#include "gfx/framework/gdi.h"
#include "gfx/framework/types.h"

class CDC;

class CGdiObject : public CObject {
public:
    HGDIOBJ m_hObject = nullptr;

    CGdiObject() = default;
    ~CGdiObject() override { DeleteObject(); }

    operator HGDIOBJ() const { return m_hObject; }
    [[nodiscard]] HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ hObject)
    {
        gfx::SlotHead* e = gfx::gdi().objects.find(hObject);
        if (!e || e->pending()) return FALSE;
        if (m_hObject) Detach();
        m_hObject = hObject;
        e->wrapper = this;
        return TRUE;
    }
    HGDIOBJ Detach()
    {
        const HGDIOBJ h = m_hObject;
        gfx::letGoOf(h, this);
        m_hObject = nullptr;
        return h;
    }
    // Deletes the object the wrapper holds (stock objects survive) and empties the wrapper.
    BOOL DeleteObject()
    {
        if (!m_hObject) return FALSE;
        const HGDIOBJ h = m_hObject;
        m_hObject = nullptr;
        return gfx::deleteWrapped(h, this);
    }
    int GetObject(int nCount, LPVOID lpObject) const
    {
        return ::GetObject(m_hObject, nCount, lpObject);
    }

    // The wrapper attached to a handle, or a temporary one that does not own it.
    static CGdiObject* FromHandle(HGDIOBJ hObject);

protected:
    enum class Kind : unsigned char { Any, Pen, Brush, Bitmap };
    explicit CGdiObject(Kind kind) : m_kind(kind) {}
    // Attach for a handle just made with this wrapper in its slot.
    BOOL AttachMade(HGDIOBJ hObject)
    {
        if (!hObject) return FALSE;
        if (m_hObject) Detach();
        m_hObject = hObject;
        return TRUE;
    }

private:
    friend struct TemporaryWrappers;
    Kind m_kind = Kind::Any;
};

class CPen : public CGdiObject {
public:
    CPen() : CGdiObject(Kind::Pen) {}
    CPen(int nPenStyle, int nWidth, COLORREF crColor) : CGdiObject(Kind::Pen)
    {
        CreatePen(nPenStyle, nWidth, crColor);
    }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
    {
        return Attach(::CreatePen(nPenStyle, nWidth, crColor));
    }
    operator HPEN() const { return m_hObject; }
    static CPen* FromHandle(HPEN hPen);
};

class CBrush : public CGdiObject {
public:
    CBrush() : CGdiObject(Kind::Brush) {}
    explicit CBrush(COLORREF crColor) : CGdiObject(Kind::Brush) { CreateSolidBrush(crColor); }
    // As Attach(::CreateSolidBrush(crColor)), the new slot told of its wrapper as it is made.
    BOOL CreateSolidBrush(COLORREF crColor)
    {
        return AttachMade(gfx::createSolidBrush(crColor, this));
    }
    operator HBRUSH() const { return m_hObject; }
    static CBrush* FromHandle(HBRUSH hBrush);
};

class CBitmap : public CGdiObject {
public:
    CBitmap() : CGdiObject(Kind::Bitmap) {}
    BOOL LoadBitmap(UINT nIDResource);
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    int GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
    operator HBITMAP() const { return m_hObject; }
    static CBitmap* FromHandle(HBITMAP hBitmap);
};

// The wrapper that SelectObject and FromHandle give for a handle: the one attached to it when
// it is of the wanted kind (Any: of any kind), otherwise a temporary one kept per table slot
// that does not own it (stock objects keep theirs attached, so that it is found at once).
struct TemporaryWrappers {
    using Kind = CGdiObject::Kind;
    template <class T>
    static constexpr Kind kKindOf = std::is_same_v<T, CPen>      ? Kind::Pen
                                    : std::is_same_v<T, CBrush>  ? Kind::Brush
                                    : std::is_same_v<T, CBitmap> ? Kind::Bitmap
                                                                 : Kind::Any;

    static bool fits(const CGdiObject* w, Kind kind)
    {
        return w && (kind == Kind::Any || w->m_kind == kind);
    }
    // Null when the handle is invalid or of another kind.
    static CGdiObject* of(HGDIOBJ h, Kind kind);

    // What CDC::SelectObject returns: the replaced object's wrapper of the wanted kind.
    template <class T>
    static T* replaced(HDC hdc, HGDIOBJ h)
    {
        void* w = nullptr;
        const HGDIOBJ previous = gfx::selectObject(hdc, h, w);
        auto* attached = static_cast<CGdiObject*>(w);
        if (fits(attached, kKindOf<T>)) [[likely]]
            return static_cast<T*>(attached);
        return static_cast<T*>(of(previous, kKindOf<T>));
    }
};

class CDC : public CObject {
public:
    HDC m_hDC = nullptr;

    CDC() = default;
    ~CDC() override
    {
        if (m_hDC) ::DeleteDC(Detach());
    }

    operator HDC() const { return m_hDC; }
    BOOL Attach(HDC hDC)
    {
        if (!hDC) return FALSE;
        m_hDC = hDC;
        return TRUE;
    }
    HDC Detach()
    {
        const HDC h = m_hDC;
        m_hDC = nullptr;
        return h;
    }

    BOOL CreateCompatibleDC(CDC* pDC)
    {
        return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr));
    }
    BOOL DeleteDC()
    {
        if (!m_hDC) return FALSE;
        return ::DeleteDC(Detach());
    }

    // Each returns the object it replaced (null when nothing was selected).
    CPen* SelectObject(CPen* pPen) { return selected<CPen>(pPen); }
    CBrush* SelectObject(CBrush* pBrush) { return selected<CBrush>(pBrush); }
    CBitmap* SelectObject(CBitmap* pBitmap) { return selected<CBitmap>(pBitmap); }
    CGdiObject* SelectObject(CGdiObject* pObject) { return selected<CGdiObject>(pObject); }
    CGdiObject* SelectStockObject(int nIndex)
    {
        return TemporaryWrappers::replaced<CGdiObject>(m_hDC, ::GetStockObject(nIndex));
    }

    COLORREF SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    COLORREF SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }

    int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }
    COLORREF SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
    COLORREF SetPixel(POINT point, COLORREF crColor)
    {
        return ::SetPixel(m_hDC, point.x, point.y, crColor);
    }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
    BOOL Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
    // Fills with the colour, which stays the context's background colour.
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
    {
        ::SetBkColor(m_hDC, clr);
        const RECT r{x, y, x + cx, y + cy};
        ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    }
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
    {
        return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                        dwRop);
    }
    BOOL MaskBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                 CBitmap& maskBitmap, int xMask, int yMask, DWORD dwRop)
    {
        return ::MaskBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                         maskBitmap.m_hObject, xMask, yMask, dwRop);
    }

private:
    template <class T>
    T* selected(T* pObject)
    {
        return pObject ? TemporaryWrappers::replaced<T>(m_hDC, pObject->m_hObject) : nullptr;
    }
};
