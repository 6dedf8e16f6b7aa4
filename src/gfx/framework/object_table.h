// The GDI object table: every pen, brush, bitmap and device context lives in a slot of a
// handle table (so a stale or made-up handle finds nothing), with its selection count, its
// pending deletion and the framework object wrapped around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <variant>
#include <vector>

#include "gfx/display/display.h"
#include "gfx/framework/colorref.h"
#include "gfx/framework/handle_table.h"
#include "gfx/framework/types.h"
#include "gfx/pixels/raster.h"
#include "gfx/pixels/surface.h"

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

    // Empty: the stock objects are made at its first use (the process's table is made before
    // main, where nothing may allocate yet).
    ObjectTable() = default;

    // Null when the table is full. `wrapper`: the framework object that holds it from the start.
    template <class T>
    HGDIOBJ add(T&& object, void* wrapper = nullptr)
    {
        if (slots_.size() == 0) [[unlikely]]
            makeStocks();
        return put(std::forward<T>(object), wrapper);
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
    // As live(), stock objects found without the checks (they never go, once made).
    [[nodiscard]] Entry* liveOrStock(HGDIOBJ h)
    {
        return isStock(h) && slots_.size() != 0 ? &slots_.at(slotOf(h)) : live(h);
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
    // A device context: never waits for its deletion (nothing selects it). A step draws on
    // one context call after call, so the last one found is kept at hand (forgotten when its
    // slot stops being live).
    [[nodiscard]] DcObject* context(HGDIOBJ h)
    {
        if (h == lastContext_ && h) [[likely]]
            return lastContextObject_;
        Entry* e = find(h);
        DcObject* dc = e ? std::get_if<DcObject>(&e->object) : nullptr;
        if (dc) {
            lastContext_ = h;
            lastContextObject_ = dc;
        }
        return dc;
    }
    // Also finds an object whose deletion waits for its deselection: what a context that has it
    // selected draws with.
    template <class T>
    [[nodiscard]] T* getSelected(HGDIOBJ h)
    {
        Entry* e = find(h);
        return e ? std::get_if<T>(&e->object) : nullptr;
    }
    // Stock objects take the first slots of the table, made first and never freed, so their
    // handles are known in advance and told by their bits alone, with no look-up.
    [[nodiscard]] static bool isStock(HGDIOBJ h)
    {
        return bits(h) - Slots::firstHandle(0) < STOCK_COUNT;
    }
    [[nodiscard]] HGDIOBJ stock(int index)
    {
        if (slots_.size() == 0) [[unlikely]]
            makeStocks();
        return index >= 0 && index < STOCK_COUNT
                   ? toHandle(Slots::firstHandle(static_cast<std::size_t>(index)))
                   : nullptr;
    }

    // Deletes now, or once no context has it selected any more. Stock objects and invalid
    // handles are left alone (false).
    bool remove(HGDIOBJ h)
    {
        Entry* e = find(h);
        return e && remove(h, *e);
    }
    // The same for the entry that h was found in.
    bool remove(HGDIOBJ h, Entry& e)
    {
        if (isStock(h) || e.pendingDelete) return false;
        if (e.selections > 0) {
            e.pendingDelete = true;
            return true;
        }
        free(slotOf(h));
        return true;
    }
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
    HDC reuseWindowContext(HWND window)
    {
        if (keptContext_ == Slots::kNoSlot || keptContextWindow_ != window) [[unlikely]]
            return nullptr;
        const std::size_t index = keptContext_;
        keptContext_ = Slots::kNoSlot;
        Entry& e = slots_.at(index);
        e.selections = 0;
        e.pendingDelete = false;
        e.wrapper = nullptr;
        return toHandle(slots_.activate(index));
    }
    [[nodiscard]] bool keepWindowContext(HDC hdc, HWND window)
    {
        if (keptContext_ != Slots::kNoSlot) {
            slots_.recycle(keptContext_);  // one kept at a time
            keptContext_ = Slots::kNoSlot;
        }
        const std::size_t index = slotOf(hdc);
        forgetContextIn(index);
        if (!slots_.retire(index)) return false;
        keptContext_ = index;
        keptContextWindow_ = window;
        return true;
    }

    // Objects alive, stock objects included (made now if they are not yet); stockCount() of them
    // are stock.
    [[nodiscard]] std::size_t liveCount()
    {
        if (slots_.size() == 0) makeStocks();
        return slots_.liveCount();
    }
    [[nodiscard]] static constexpr std::size_t stockCount() { return STOCK_COUNT; }

    // Slot index of a valid handle, for side tables indexed like the slots.
    [[nodiscard]] static std::size_t slotOf(HGDIOBJ h) { return Slots::indexOf(bits(h)); }

private:
    using Slots = HandleTable<Entry>;

    static HandleBits bits(HGDIOBJ h) { return reinterpret_cast<HandleBits>(h); }
    static HGDIOBJ toHandle(HandleBits b) { return reinterpret_cast<HGDIOBJ>(b); }
    // The stock objects, in slots 0 to 9 (see stock()).
    void makeStocks();
    template <class T>
    HGDIOBJ put(T&& object, void* wrapper)
    {
        const std::size_t index = slots_.acquire();
        if (index == Slots::kNoSlot) [[unlikely]]
            return nullptr;
        return fill(index, std::forward<T>(object), wrapper);
    }
    template <class T>
    HGDIOBJ fill(std::size_t index, T&& object, void* wrapper)
    {
        Entry& e = slots_.at(index);
        using Object = std::decay_t<T>;
        if constexpr (std::is_same_v<Object, GdiObject>) {
            e.object = std::forward<T>(object);
        } else if (Object* same = std::get_if<Object>(&e.object)) {
            *same = std::forward<T>(object);  // a brush in a brush's old slot: no variant set-up
        } else {
            e.object.template emplace<Object>(std::forward<T>(object));  // no temporary variant
        }
        e.selections = 0;
        e.pendingDelete = false;
        e.wrapper = wrapper;
        return toHandle(slots_.activate(index));
    }
    void free(std::size_t index)
    {
        Entry& e = slots_.at(index);
        // A bitmap's pixels go at once; the other kinds hold nothing worth dropping.
        if (std::holds_alternative<BitmapObject>(e.object)) [[unlikely]]
            e.object = BrushObject{};
        e.wrapper = nullptr;
        forgetContextIn(index);
        slots_.release(index);
    }
    void forgetContextIn(std::size_t index)
    {
        if (lastContext_ && slotOf(lastContext_) == index) lastContext_ = nullptr;
    }

    Slots slots_;
    HGDIOBJ lastContext_ = nullptr;  // what context() found last, while it lives
    DcObject* lastContextObject_ = nullptr;
    std::size_t keptContext_ = Slots::kNoSlot;  // a released window context's slot
    HWND keptContextWindow_ = nullptr;
};

// The process's table and rasterizer: what the platform's GDI keeps.
struct Gdi {
    ObjectTable objects;
    Rasterizer raster;
    // Moves on whenever a context's target may have changed (a window shown, hidden or destroyed,
    // a bitmap selected), so contexts can keep theirs meanwhile; see targetEpoch().
    std::uint64_t targetChanges = 1;
    // The last window target worked out, valid while the epoch stays.
    HWND windowTargetOf = nullptr;
    std::uint64_t windowTargetEpoch = 0;
    DcTarget windowTarget;
};
// Made before every other static object (gdi.cpp), so that one may use the GDI in its
// constructor, and reached without the guard of a function's static on each of the thousands
// of calls a step makes.
extern Gdi g_gdi;
inline Gdi& gdi() { return g_gdi; }

// A context's target is worked out again once this has moved on: after a change of the GDI's
// or the window layer's, or another display installed (whose screen window contexts draw on).
inline std::uint64_t targetEpoch() { return gdi().targetChanges + displayGeneration(); }
inline void targetsChanged() { ++gdi().targetChanges; }

}  // namespace gfx
