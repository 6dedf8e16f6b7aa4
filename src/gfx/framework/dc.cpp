#include "gfx/framework/dc.h"

#include <memory>
#include <vector>

#include "gfx/framework/module.h"
#include "gfx/framework/objects.h"

// Wrappers for handles that no wrapper holds (stock objects, the default bitmap of a memory
// context), made on demand and kept per table slot. They never own their handle.
struct TemporaryWrappers {
    struct Detaching {
        void operator()(CGdiObject* o) const
        {
            o->m_hObject = nullptr;
            delete o;
        }
    };
    std::vector<std::unique_ptr<CGdiObject, Detaching>> bySlot;

    static CGdiObject::Kind kindOf(HGDIOBJ h)
    {
        const gfx::GdiObject* o = gfx::gdi().objects.lookup(h);
        if (!o) return CGdiObject::Kind::Any;
        if (std::holds_alternative<gfx::PenObject>(*o)) return CGdiObject::Kind::Pen;
        if (std::holds_alternative<gfx::BrushObject>(*o)) return CGdiObject::Kind::Brush;
        if (std::holds_alternative<gfx::BitmapObject>(*o)) return CGdiObject::Kind::Bitmap;
        return CGdiObject::Kind::Any;
    }

    CGdiObject* get(HGDIOBJ h)
    {
        const CGdiObject::Kind kind = kindOf(h);
        const std::size_t slot = gfx::gdi().objects.slotOf(h);
        if (bySlot.size() <= slot) bySlot.resize(slot + 1);
        auto& w = bySlot[slot];
        if (!w || w->m_kind != kind) {
            switch (kind) {
            case CGdiObject::Kind::Pen: w.reset(new CPen); break;
            case CGdiObject::Kind::Brush: w.reset(new CBrush); break;
            case CGdiObject::Kind::Bitmap: w.reset(new CBitmap); break;
            case CGdiObject::Kind::Any: w.reset(new CGdiObject); break;
            }
        }
        w->m_hObject = h;
        return w.get();
    }

    // The wrapper of the wanted kind for a handle: the attached one when it is of that kind,
    // otherwise a temporary; null when the handle is of another kind.
    template <class T>
    static T* typed(HGDIOBJ h, CGdiObject::Kind kind)
    {
        CGdiObject* o = CGdiObject::FromHandle(h);
        if (!o) return nullptr;
        if (o->m_kind == kind) return static_cast<T*>(o);
        if (kindOf(h) != kind) return nullptr;
        return static_cast<T*>(instance().get(h));
    }

    static TemporaryWrappers& instance()
    {
        static TemporaryWrappers t;
        return t;
    }
};

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject || !gfx::gdi().objects.lookup(hObject)) return FALSE;
    if (m_hObject) Detach();
    m_hObject = hObject;
    gfx::gdi().objects.setWrapper(hObject, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (h && gfx::gdi().objects.wrapper(h) == this) gfx::gdi().objects.setWrapper(h, nullptr);
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject) return FALSE;
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObject(m_hObject, nCount, lpObject);
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    if (!hObject || !gfx::gdi().objects.lookup(hObject)) return nullptr;
    if (void* w = gfx::gdi().objects.wrapper(hObject)) return static_cast<CGdiObject*>(w);
    return TemporaryWrappers::instance().get(hObject);
}


BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

CPen* CPen::FromHandle(HPEN hPen) { return TemporaryWrappers::typed<CPen>(hPen, Kind::Pen); }

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }

CBrush* CBrush::FromHandle(HBRUSH hBrush) { return TemporaryWrappers::typed<CBrush>(hBrush, Kind::Brush); }

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return Attach(::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(static_cast<int>(nIDResource))));
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
    return Attach(::LoadBitmap(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return TemporaryWrappers::typed<CBitmap>(hBitmap, Kind::Bitmap); }

CDC::~CDC()
{
    if (m_hDC) ::DeleteDC(Detach());
}

BOOL CDC::Attach(HDC hDC)
{
    if (!hDC) return FALSE;
    m_hDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = nullptr;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr));
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC) return FALSE;
    return ::DeleteDC(Detach());
}

CPen* CDC::SelectObject(CPen* pPen)
{
    return pPen ? CPen::FromHandle(::SelectObject(m_hDC, pPen->m_hObject)) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return pBrush ? CBrush::FromHandle(::SelectObject(m_hDC, pBrush->m_hObject)) : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return pBitmap ? CBitmap::FromHandle(::SelectObject(m_hDC, pBitmap->m_hObject)) : nullptr;
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    return pObject ? CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->m_hObject)) : nullptr;
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    ::SetBkColor(m_hDC, clr);
    const RECT r{x, y, x + cx, y + cy};
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}
