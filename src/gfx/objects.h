// The GDI object table: every pen, brush, bitmap and device context lives in one slot, reached
// through a handle that carries the slot index and the slot's generation. A stale or made-up
// handle therefore finds nothing. Creation and deletion are O(1) (a free list), and so is a
// lookup: the screens make thousands of them per step, so the lookups are inline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <array>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

#include "gfx/colorref.h"
#include "gfx/raster.h"
#include "gfx/surface.h"
#include "gfx/types.h"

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
    // The target as of `targetEpoch`; worked out again when the epoch has moved on.
    DcTarget target;
    std::uint64_t targetEpoch = 0;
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
        const std::size_t index = newSlot();
        if (index == kNoSlot) return nullptr;
        using Object = std::decay_t<T>;
        if constexpr (std::is_same_v<Object, GdiObject>)
            at(index).object = std::forward<T>(object);
        else
            at(index).object.template emplace<Object>(std::forward<T>(object));  // no temporary variant
        return activate(index);
    }
    // Null for a null, stale or deleted handle.
    [[nodiscard]] GdiObject* lookup(HGDIOBJ h)
    {
        Slot* s = slot(h);
        return s && !s->pendingDelete ? &s->object : nullptr;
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
        Slot* s = slot(h);
        return s ? std::get_if<T>(&s->object) : nullptr;
    }
    [[nodiscard]] bool isStock(HGDIOBJ h) const
    {
        const Slot* s = slot(h);
        return s && s->stock;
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
        if (Slot* s = slot(h); s && !s->stock) ++s->selections;
    }
    void release(HGDIOBJ h)
    {
        Slot* s = slot(h);
        if (!s || s->stock || s->selections == 0) return;
        if (--s->selections == 0 && s->pendingDelete) free(slotOf(h));
    }

    // Objects alive, stock objects included; stockCount() of them are stock.
    [[nodiscard]] std::size_t liveCount() const { return live_; }
    [[nodiscard]] static constexpr std::size_t stockCount() { return STOCK_COUNT; }

    // The framework's wrapper object attached to a handle, if any (opaque to the table).
    void* wrapper(HGDIOBJ h) const
    {
        const Slot* s = slot(h);
        return s ? s->wrapper : nullptr;
    }
    void setWrapper(HGDIOBJ h, void* w)
    {
        if (Slot* s = slot(h)) s->wrapper = w;
    }

    // Slot index of a valid handle, for side tables indexed like the slots.
    [[nodiscard]] static std::size_t slotOf(HGDIOBJ h) { return (bits(h) & kIndexMask) - 1; }

private:
    struct Slot {
        GdiObject object;
        std::uint32_t generation = 1;
        std::uint32_t selections = 0;
        bool live = false;
        bool stock = false;
        bool pendingDelete = false;
        void* wrapper = nullptr;
    };
    // A handle is (generation << kIndexBits) | (slot index + 1), in a pointer's bits. A 32-bit
    // pointer (WebAssembly) carries 16 bits of each, and the generation counts within them:
    // kept whole it would fall off the handle after 256 reuses of a slot, and the 257th object
    // made there would be refused as stale.
    static constexpr std::uint64_t kHandleBits = sizeof(std::uintptr_t) * 8;
    static constexpr std::uint64_t kIndexBits = kHandleBits >= 64 ? 24 : 16;
    static constexpr std::uint64_t kIndexMask = (std::uint64_t{1} << kIndexBits) - 1;
    static constexpr std::uint32_t kGenerationMask =
        kHandleBits - kIndexBits >= 32 ? 0xFFFFFFFFu
                                       : (std::uint32_t{1} << (kHandleBits - kIndexBits)) - 1;
    static std::uint64_t bits(HGDIOBJ h)
    {
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(h));
    }
    // Slots in fixed chunks: adding never moves the objects already there (contexts keep
    // pointers to bitmaps' surfaces). The chunk pointers sit in the table itself, so finding
    // slot i is two loads; the array spans every index a handle can carry.
    static constexpr std::size_t kChunkBits = 10;
    static constexpr std::size_t kChunk = std::size_t{1} << kChunkBits;
    Slot& at(std::size_t i) { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
    const Slot& at(std::size_t i) const { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }

    [[nodiscard]] Slot* slot(HGDIOBJ h)
    {
        return const_cast<Slot*>(static_cast<const ObjectTable*>(this)->slot(h));
    }
    [[nodiscard]] const Slot* slot(HGDIOBJ h) const
    {
        const std::uint64_t v = bits(h);
        const std::uint64_t index1 = v & kIndexMask;
        if (index1 == 0 || index1 > size_) return nullptr;
        const Slot& s = at(index1 - 1);
        if (!s.live || s.generation != static_cast<std::uint32_t>(v >> kIndexBits)) return nullptr;
        return &s;
    }
    void free(std::size_t index);
    static constexpr std::size_t kNoSlot = ~std::size_t{0};
    std::size_t newSlot();  // kNoSlot when full
    HGDIOBJ activate(std::size_t index);

    static constexpr std::size_t kChunks = (kIndexMask + 1) >> kChunkBits;
    std::array<std::unique_ptr<Slot[]>, kChunks> chunks_{};
    std::size_t size_ = 0;  // slots in use or on the free list
    std::vector<std::size_t> freeList_;
    std::size_t live_ = 0;
    HGDIOBJ stock_[STOCK_COUNT]{};
};

// The process's table and rasterizer: what the platform's GDI keeps.
struct Gdi {
    ObjectTable objects;
    Rasterizer raster;
    // Moves on whenever a context's target may have changed (a window shown, hidden, created or
    // destroyed, a bitmap selected, another display installed), so contexts can keep theirs.
    std::uint64_t targetEpoch = 1;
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

}  // namespace gfx
