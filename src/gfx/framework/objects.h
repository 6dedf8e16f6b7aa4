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
    // The rows that drawing changed, where the display keeps them (a window's screen).
    ChangedRows* changes = nullptr;
    [[nodiscard]] bool drawable() const { return surface && !clip.empty(); }
};

struct DcObject {
    HWND window = nullptr;  // a window's client area, or null for a memory context
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    // What the selected pen and brush draw with: an object's look never changes, and it stays
    // selected (its deletion waits) while a context draws with it.
    PenSpec penLook{0, 1, false};
    BrushSpec brushLook{0, false};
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
    // A slot of the table: the object, its selection count, its pending deletion and the
    // framework's wrapper around it (opaque here), so one look-up finds all of them.
    struct Entry {
        GdiObject object;
        std::uint32_t selections = 0;
        bool pendingDelete = false;
        void* wrapper = nullptr;
    };

    ObjectTable();

    // Null when the table is full.
    template <class T>
    HGDIOBJ add(T&& object)
    {
        const std::size_t index = slots_.acquire();
        if (index == Slots::kNoSlot) return nullptr;
        return fill(index, std::forward<T>(object));
    }
    // The slot a handle names, deleted objects included; null for a null, stale or made-up one.
    [[nodiscard]] Entry* find(HGDIOBJ h) { return slots_.find(bits(h)); }
    [[nodiscard]] const Entry* find(HGDIOBJ h) const { return slots_.find(bits(h)); }
    // The live object (not waiting for its deletion); null for any other handle.
    [[nodiscard]] Entry* live(HGDIOBJ h)
    {
        Entry* e = find(h);
        return e && !e->pendingDelete ? e : nullptr;
    }
    // As live(), stock objects found without the checks (they never go).
    [[nodiscard]] Entry* liveOrStock(HGDIOBJ h)
    {
        return isStock(h) ? &slots_.at(slotOf(h)) : live(h);
    }
    [[nodiscard]] GdiObject* lookup(HGDIOBJ h)
    {
        Entry* e = live(h);
        return e ? &e->object : nullptr;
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
        Entry* e = find(h);
        return e ? std::get_if<T>(&e->object) : nullptr;
    }
    // Stock objects take the first slots, made once and never freed, so their handles are
    // told by their bits alone, with no look-up.
    [[nodiscard]] bool isStock(HGDIOBJ h) const { return bits(h) - bits(stock_[0]) < STOCK_COUNT; }
    [[nodiscard]] HGDIOBJ stock(int index) const
    {
        return index >= 0 && index < STOCK_COUNT ? stock_[index] : nullptr;
    }

    // Deletes now, or once no context has it selected any more. Stock objects and invalid
    // handles are left alone (false).
    bool remove(HGDIOBJ h)
    {
        Entry* e = find(h);
        return e && remove(h, *e);
    }
    // The same for the entry that h was found in.
    bool remove(HGDIOBJ h, Entry& e);
    // A context selects or deselects an object: a deletion asked for meanwhile waits for the
    // last deselection. Stock objects are never deleted, so they are not counted.
    void retain(Entry& e, HGDIOBJ h)
    {
        if (!isStock(h)) ++e.selections;
    }
    // Returns the object's entry while it lives on (null once its waiting deletion is done).
    Entry* release(HGDIOBJ h)
    {
        if (!h) return nullptr;
        if (isStock(h)) return &slots_.at(slotOf(h));
        Entry* e = find(h);
        if (!e || e->selections == 0) return e;
        if (--e->selections == 0 && e->pendingDelete) {
            free(slotOf(h));
            return nullptr;
        }
        return e;
    }

    // A window's context, released, is kept for the next one on that window with its target
    // worked out (its old handle is stale all the same); one such at a time.
    HDC reuseWindowContext(HWND window);
    [[nodiscard]] bool keepWindowContext(HDC hdc, HWND window);

    // Objects alive, stock objects included; stockCount() of them are stock.
    [[nodiscard]] std::size_t liveCount() const { return slots_.liveCount(); }
    [[nodiscard]] static constexpr std::size_t stockCount() { return STOCK_COUNT; }

    // Slot index of a valid handle, for side tables indexed like the slots.
    [[nodiscard]] static std::size_t slotOf(HGDIOBJ h) { return Slots::indexOf(bits(h)); }

private:
    using Slots = HandleTable<Entry>;

    static HandleBits bits(HGDIOBJ h) { return reinterpret_cast<HandleBits>(h); }
    static HGDIOBJ toHandle(HandleBits b) { return reinterpret_cast<HGDIOBJ>(b); }
    template <class T>
    HGDIOBJ fill(std::size_t index, T&& object)
    {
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
    void free(std::size_t index);

    Slots slots_;
    HGDIOBJ stock_[STOCK_COUNT]{};
    std::size_t keptContext_ = Slots::kNoSlot;  // a released window context's slot
    HWND keptContextWindow_ = nullptr;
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
