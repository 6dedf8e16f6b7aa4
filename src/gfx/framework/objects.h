// The GDI object table: every pen, brush, bitmap and device context lives in a slot of a
// handle table (so a stale or made-up handle finds nothing), with its selection count, its
// pending deletion and the framework object wrapped around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "gfx/display/display.h"
#include "gfx/framework/colorref.h"
#include "gfx/framework/handle_table.h"
#include "gfx/pixels/raster.h"
#include "gfx/pixels/surface.h"
#include "gfx/framework/types.h"

namespace gfx {

struct BrushObject {
    BrushSpec look;
};

struct PenObject {
    PenSpec look;
};

struct BitmapObject {
    Surface surface;
    HDC selectedInto = nullptr;  // a bitmap lives in at most one memory context at a time
};

// Where a context draws: a surface, the device origin of its logical (0, 0) and the clip in
// surface coordinates. An empty clip draws nothing.
struct DcTarget {
    Surface* surface = nullptr;
    int originX = 0;
    int originY = 0;
    Rect clip{};
    [[nodiscard]] bool drawable() const { return surface && !clip.empty(); }
};

struct DcObject {
    HWND window = nullptr;  // a window's client area, or null for a memory context
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HBITMAP bitmap = nullptr;  // memory contexts only
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    // The target as of the epoch `targetAsOf`; worked out again once targetEpoch() has moved on.
    DcTarget target;
    std::uint64_t targetAsOf = 0;
};

using GdiObject = std::variant<BrushObject, PenObject, BitmapObject, DcObject>;

// Stock slots beyond the documented stock indices.
constexpr int STOCK_DEFAULT_BITMAP = 9;
constexpr int STOCK_COUNT = 10;

class ObjectTable {
public:
    ObjectTable();

    // Null when the table is full.
    template <class T>
    HGDIOBJ add(T&& object)
    {
        const std::size_t index = slots_.acquire();
        if (index == Slots::kNoSlot) return nullptr;
        Entry& e = slots_.at(index);
        using Object = std::decay_t<T>;
        if constexpr (std::is_same_v<Object, GdiObject>)
            e.object = std::forward<T>(object);
        else
            e.object.template emplace<Object>(std::forward<T>(object));  // no temporary variant
        e.selections = 0;
        e.pendingDelete = false;
        e.wrapper = nullptr;
        return toHandle(slots_.activate(index));
    }
    // Null for a null, stale or deleted handle.
    [[nodiscard]] GdiObject* lookup(HGDIOBJ h)
    {
        Entry* e = entry(h);
        return e && !e->pendingDelete ? &e->object : nullptr;
    }
    template <class T>
    [[nodiscard]] T* get(HGDIOBJ h)
    {
        GdiObject* o = lookup(h);
        return o ? std::get_if<T>(o) : nullptr;
    }
    // Also finds an object whose deletion waits for its deselection: what a context that has it
    // selected draws with.
    template <class T>
    [[nodiscard]] T* getSelected(HGDIOBJ h)
    {
        Entry* e = entry(h);
        return e ? std::get_if<T>(&e->object) : nullptr;
    }
    [[nodiscard]] bool isStock(HGDIOBJ h) const
    {
        const Entry* e = entry(h);
        return e && e->stock;
    }
    [[nodiscard]] HGDIOBJ stock(int index) const;

    // Deletes now, or once no context has it selected any more. Stock objects and invalid
    // handles are left alone (false).
    bool remove(HGDIOBJ h);
    // A context selects or deselects an object: a deletion asked for meanwhile waits for the
    // last deselection.
    // Stock objects are never deleted, so they are not counted.
    void retain(HGDIOBJ h)
    {
        if (Entry* e = entry(h); e && !e->stock) ++e->selections;
    }
    void release(HGDIOBJ h)
    {
        Entry* e = entry(h);
        if (!e || e->stock || e->selections == 0) return;
        if (--e->selections == 0 && e->pendingDelete) free(slotOf(h));
    }

    // Objects alive, stock objects included; stockCount() of them are stock.
    [[nodiscard]] std::size_t liveCount() const { return slots_.liveCount(); }
    [[nodiscard]] static constexpr std::size_t stockCount() { return STOCK_COUNT; }

    // The framework's wrapper object attached to a handle, if any (opaque to the table).
    void* wrapper(HGDIOBJ h) const
    {
        const Entry* e = entry(h);
        return e ? e->wrapper : nullptr;
    }
    void setWrapper(HGDIOBJ h, void* w)
    {
        if (Entry* e = entry(h)) e->wrapper = w;
    }

    // Slot index of a valid handle, for side tables indexed like the slots.
    [[nodiscard]] static std::size_t slotOf(HGDIOBJ h) { return Slots::indexOf(bits(h)); }

private:
    struct Entry {
        GdiObject object;
        std::uint32_t selections = 0;
        bool stock = false;
        bool pendingDelete = false;
        void* wrapper = nullptr;
    };
    using Slots = HandleTable<Entry>;

    static HandleBits bits(HGDIOBJ h) { return reinterpret_cast<HandleBits>(h); }
    static HGDIOBJ toHandle(HandleBits b) { return reinterpret_cast<HGDIOBJ>(b); }
    [[nodiscard]] Entry* entry(HGDIOBJ h) { return slots_.find(bits(h)); }
    [[nodiscard]] const Entry* entry(HGDIOBJ h) const { return slots_.find(bits(h)); }
    void free(std::size_t index);

    Slots slots_;
    HGDIOBJ stock_[STOCK_COUNT]{};
};

// What the drawing calls need to know of a window: where its client area lies on the screen and
// whether it shows.
struct ClientArea {
    Rect screenRect;
    bool visible = false;
};

// The process's table and rasterizer: what the platform's GDI keeps.
struct Gdi {
    ObjectTable objects;
    Rasterizer raster;
    // The window layer's answer for a window handle (nullopt: no such window); it sets this when
    // it starts, before any window exists.
    std::optional<ClientArea> (*clientAreaOf)(HWND) = nullptr;
    // Moves on whenever a context's target may have changed (a window shown, hidden or destroyed,
    // a bitmap selected), so contexts can keep theirs meanwhile; see targetEpoch().
    std::uint64_t targetChanges = 1;
    // The last window target worked out, valid while the epoch stays.
    HWND windowTargetOf = nullptr;
    std::uint64_t windowTargetEpoch = 0;
    DcTarget windowTarget;
};
inline Gdi& gdi()
{
    static Gdi instance;
    return instance;
}

// A context's target is worked out again once this has moved on: after a change of the GDI's
// or the window layer's, or another display installed (whose screen window contexts draw on).
inline std::uint64_t targetEpoch() { return gdi().targetChanges + displayGeneration(); }
inline void targetsChanged() { ++gdi().targetChanges; }

}  // namespace gfx
