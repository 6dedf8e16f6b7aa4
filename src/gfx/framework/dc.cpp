#include "gfx/framework/dc.h"

#include <memory>
#include <type_traits>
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

    static CGdiObject::Kind kindOf(const gfx::GdiObject& o)
    {
        if (std::holds_alternative<gfx::PenObject>(o)) return CGdiObject::Kind::Pen;
        if (std::holds_alternative<gfx::BrushObject>(o)) return CGdiObject::Kind::Brush;
        if (std::holds_alternative<gfx::BitmapObject>(o)) return CGdiObject::Kind::Bitmap;
        return CGdiObject::Kind::Any;
    }

    CGdiObject* get(HGDIOBJ h, CGdiObject::Kind kind)
    {
        const std::size_t slot = gfx::ObjectTable::slotOf(h);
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

    // The wrapper of a handle, found with one look-up: the attached one when it is of the
    // wanted kind (Any: of any kind), otherwise a temporary; null when the handle is invalid
    // or of another kind.
    static CGdiObject* of(HGDIOBJ h, CGdiObject::Kind kind)
    {
        gfx::ObjectTable::Entry* e = gfx::gdi().objects.liveOrStock(h);
        if (!e) return nullptr;
        return of(h, *e, static_cast<CGdiObject*>(e->wrapper), kind);
    }
    // The same for a handle whose entry and attached wrapper are known.
    static CGdiObject* of(HGDIOBJ h, const gfx::ObjectTable::Entry& e, CGdiObject* attached, CGdiObject::Kind kind)
    {
        if (attached && (kind == CGdiObject::Kind::Any || attached->m_kind == kind)) return attached;
        const CGdiObject::Kind actual = kindOf(e.object);
        if (kind != CGdiObject::Kind::Any && actual != kind) return nullptr;
        return instance().get(h, actual);
    }

    // What CDC::SelectObject returns: the replaced object's wrapper of the wanted kind.
    template <class T>
    static T* replaced(HDC hdc, HGDIOBJ h)
    {
        constexpr CGdiObject::Kind kind = std::is_same_v<T, CPen>      ? CGdiObject::Kind::Pen
                                          : std::is_same_v<T, CBrush>  ? CGdiObject::Kind::Brush
                                          : std::is_same_v<T, CBitmap> ? CGdiObject::Kind::Bitmap
                                                                       : CGdiObject::Kind::Any;
        void* w = nullptr;
        const HGDIOBJ previous = gfx::selectObject(hdc, h, w);
        auto* attached = static_cast<CGdiObject*>(w);
        if (attached && (kind == CGdiObject::Kind::Any || attached->m_kind == kind)) return static_cast<T*>(attached);
        return static_cast<T*>(of(previous, kind));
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
    gfx::ObjectTable::Entry* e = gfx::gdi().objects.live(hObject);
    if (!e) return FALSE;
    if (m_hObject) Detach();
    m_hObject = hObject;
    e->wrapper = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (gfx::ObjectTable::Entry* e = h ? gfx::gdi().objects.find(h) : nullptr; e && e->wrapper == this)
        e->wrapper = nullptr;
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

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return TemporaryWrappers::of(hObject, Kind::Any); }


BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

CPen* CPen::FromHandle(HPEN hPen) { return static_cast<CPen*>(TemporaryWrappers::of(hPen, Kind::Pen)); }

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }

CBrush* CBrush::FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(TemporaryWrappers::of(hBrush, Kind::Brush)); }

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

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return static_cast<CBitmap*>(TemporaryWrappers::of(hBitmap, Kind::Bitmap)); }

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
    return pPen ? TemporaryWrappers::replaced<CPen>(m_hDC, pPen->m_hObject) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return pBrush ? TemporaryWrappers::replaced<CBrush>(m_hDC, pBrush->m_hObject) : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return pBitmap ? TemporaryWrappers::replaced<CBitmap>(m_hDC, pBitmap->m_hObject)
                   : nullptr;
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    return pObject ? TemporaryWrappers::replaced<CGdiObject>(m_hDC, pObject->m_hObject)
                   : nullptr;
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return TemporaryWrappers::replaced<CGdiObject>(m_hDC, ::GetStockObject(nIndex));
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    ::SetBkColor(m_hDC, clr);
    const RECT r{x, y, x + cx, y + cy};
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

BOOL CDC::MaskBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, CBitmap& maskBitmap,
                  int xMask, int yMask, DWORD dwRop)
{
    return ::MaskBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                     maskBitmap.m_hObject, xMask, yMask, dwRop);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}
