/*
 * Finds the wrapper object for a raw handle, and gives bitmap wrappers their creation calls. Each
 * FromHandle goes through one lookup, which prefers the wrapper attached to the handle's table
 * slot and otherwise fills in a pooled one. The creation calls make a handle with the platform
 * function and attach it, after which the wrapper owns it. Pooled wrappers are shared by slot, so
 * a pointer to one is good for immediate use, not for keeping.
 */
#include "gfx/framework/dc.h"

#include <memory>
#include <vector>

#include "gfx/framework/module.h"
#include "gfx/framework/object_table.h"

namespace {

using Kind = TemporaryWrappers::Kind;

Kind kindOf(HGDIOBJ h)
{
    switch (gfx::GdiHandle::kindOf(h)) {
    case gfx::ObjectKind::Pen: return Kind::Pen;
    case gfx::ObjectKind::Brush: return Kind::Brush;
    case gfx::ObjectKind::Bitmap: return Kind::Bitmap;
    case gfx::ObjectKind::Context: return Kind::Any;
    }
    return Kind::Any;
}

}  // namespace

// The temporary wrappers, one per table slot of each kind, made on demand. They never own their
// handle.
struct TemporaryWrapperPool {
    struct Detaching {
        // The wrapper's destructor deletes whatever handle it still holds, so it has to be emptied
        // first or the pool would delete objects it does not own.
        void operator()(CGdiObject* o) const
        {
            o->Detach();  // a stock slot forgets it
            delete o;
        }
    };
    std::vector<std::unique_ptr<CGdiObject, Detaching>> bySlot;

    static TemporaryWrapperPool& instance()
    {
        static TemporaryWrapperPool pool;
        return pool;
    }
};

CGdiObject* TemporaryWrappers::of(HGDIOBJ h, Kind kind)
{
    gfx::ObjectTable& table = gfx::gdi().objects;
    gfx::SlotHead* e = table.find(h);
    if (!e || e->pending()) return nullptr;
    auto* attached = static_cast<CGdiObject*>(e->wrapper);
    if (fits(attached, kind)) return attached;
    const Kind actual = kindOf(h);
    if (kind != Kind::Any && actual != kind) return nullptr;

    auto& bySlot = TemporaryWrapperPool::instance().bySlot;
    // Four places per table index, one for each object kind: index 3 with kind number 1 lands at 3
    // * 4 + 1 = 13. Growing the vector moves the owning pointers, not the wrappers, so addresses
    // already handed out stay valid.
    const std::size_t slot = std::size_t{gfx::GdiHandle::indexOf(h)} * 4 +
                             static_cast<std::size_t>(gfx::GdiHandle::kindOf(h));
    if (bySlot.size() <= slot) bySlot.resize(slot + 1);
    auto& w = bySlot[slot];
    if (!w || w->m_kind != actual) {
        switch (actual) {
        case Kind::Pen: w.reset(new CPen); break;
        case Kind::Brush: w.reset(new CBrush); break;
        case Kind::Bitmap: w.reset(new CBitmap); break;
        case Kind::Any: w.reset(new CGdiObject); break;
        }
    }
    // Set on each call, because the pooled wrapper may still hold an earlier handle of the same
    // slot.
    w->m_hObject = h;
    // A stock object lives as long as the process: its wrapper stays attached to it.
    if (table.isStock(h) && !e->wrapper) e->wrapper = w.get();
    return w.get();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return TemporaryWrappers::of(hObject, Kind::Any);
}

CPen* CPen::FromHandle(HPEN hPen)
{
    return static_cast<CPen*>(TemporaryWrappers::of(hPen, Kind::Pen));
}

CBrush* CBrush::FromHandle(HBRUSH hBrush)
{
    return static_cast<CBrush*>(TemporaryWrappers::of(hBrush, Kind::Brush));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return Attach(
        ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(static_cast<int>(nIDResource))));
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
    return Attach(::LoadBitmap(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount,
                           const void* lpBits)
{
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap)
{
    return static_cast<CBitmap*>(TemporaryWrappers::of(hBitmap, Kind::Bitmap));
}
