// The GDI object table: every brush, pen, bitmap and device context lives in a slot of the table
// of its kind, named by a handle that carries the kind, the slot and the slot's generation, so
// that a null, stale or made-up handle finds nothing. A slot holds the object, the contexts that
// have it selected (its deletion waits for the last of them) and the framework object wrapped
// around it. A step makes, selects and deletes thousands of brushes: each of those is a few
// stores on a slot that the one before has just left (the free slots are a list, last freed
// first taken), with no allocation, no search and no count but the selections.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "gfx/display/display.h"
#include "gfx/framework/colorref.h"
#include "gfx/framework/handle_table.h"
#include "gfx/framework/types.h"
#include "gfx/pixels/raster.h"
#include "gfx/pixels/surface.h"

namespace gfx {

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

enum class ObjectKind : std::uint8_t { Brush, Pen, Bitmap, Context };

// A GDI handle's bits: generation << kLowBits | kind << kKindShift | slot index. Generation 0
// never occurs, so no handle is 0.
struct GdiHandle {
    static constexpr unsigned kLowBits = sizeof(HandleBits) >= 8 ? 32 : 16;
    static constexpr unsigned kKindShift = kLowBits - 2;
    static constexpr HandleBits kLowMask = (HandleBits{1} << kLowBits) - 1;
    static constexpr HandleBits kIndexMask = (HandleBits{1} << kKindShift) - 1;
    // Handles of 32 bits (WebAssembly) keep 16 for the generation: a slot's handle then
    // repeats after 65535 reuses of it, one of 64 bits after 2^32.
    static constexpr std::uint32_t kGenerationMask =
        kLowBits >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << kLowBits) - 1;

    static HandleBits bits(HGDIOBJ h) { return reinterpret_cast<HandleBits>(h); }
    static HGDIOBJ handle(HandleBits b) { return reinterpret_cast<HGDIOBJ>(b); }
    static constexpr HandleBits make(ObjectKind kind, std::uint32_t index, std::uint32_t gen)
    {
        return (HandleBits{gen} << kLowBits) |
               (HandleBits{static_cast<std::uint8_t>(kind)} << kKindShift) | index;
    }
    static ObjectKind kindOf(HGDIOBJ h)
    {
        return static_cast<ObjectKind>((bits(h) >> kKindShift) & 3);
    }
    static std::uint32_t indexOf(HGDIOBJ h)
    {
        return static_cast<std::uint32_t>(bits(h) & kIndexMask);
    }
};

// What every slot has besides its object.
struct SlotHead {
    static constexpr std::uint32_t kDeletePending = 0x80000000u;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    void* wrapper = nullptr;  // the framework object that holds it (opaque here)
    // The contexts that have it selected, with kDeletePending once its deletion waits for them.
    std::uint32_t uses = 0;
    std::uint32_t tag = 0;  // its generation while live, 0 while free: one compare finds
    std::uint32_t generation = 0;
    std::uint32_t nextFree = kNone;
    [[nodiscard]] bool pending() const { return (uses & kDeletePending) != 0; }
};

// The slots of one kind of object, the first `Stocks` of them the stock objects of that kind:
// made first, never freed, never counted, so that their handles are known in advance.
template <class T, ObjectKind K, std::uint32_t Stocks>
class KindTable {
public:
    struct Slot : SlotHead {
        T object{};
    };
    static constexpr std::uint32_t kStocks = Stocks;
    // As many as a handle can name, and no more than 65536 of a kind.
    static constexpr std::uint32_t kMaxSlots = static_cast<std::uint32_t>(
        GdiHandle::kIndexMask + 1 < (1u << 16) ? GdiHandle::kIndexMask + 1 : (1u << 16));

    KindTable() { chunks_[0] = first_.data(); }
    KindTable(const KindTable&) = delete;
    KindTable& operator=(const KindTable&) = delete;

    // The live slot a handle of this kind names; null for any other handle.
    [[nodiscard]] Slot* find(HGDIOBJ h)
    {
        // A handle of another kind falls outside [0, size_) once its kind bits are taken away.
        const HandleBits low = (GdiHandle::bits(h) & GdiHandle::kLowMask) - kKindBits;
        Slot* s = nullptr;
        if (low < firstSize_) [[likely]]
            s = &first_[low];
        else if (low < size_)
            s = &slot(static_cast<std::uint32_t>(low));
        else
            return nullptr;
        return s->tag == (GdiHandle::bits(h) >> GdiHandle::kLowBits) ? s : nullptr;
    }
    // The slot of a handle known to be of this table (what a context has selected).
    [[nodiscard]] Slot& at(HGDIOBJ h) { return slot(GdiHandle::indexOf(h)); }
    [[nodiscard]] static bool isStock(HGDIOBJ h) { return GdiHandle::indexOf(h) < kStocks; }
    [[nodiscard]] static HGDIOBJ stock(std::uint32_t index)
    {
        return GdiHandle::handle(GdiHandle::make(K, index, 1));
    }

    // A new object, held by `wrapper` from the start; null when the kind's slots are all taken.
    template <class U>
    HGDIOBJ add(U&& object, void* wrapper)
    {
        std::uint32_t index = freeHead_;
        if (index == SlotHead::kNone) [[unlikely]] {
            // The stock objects' slots are theirs (made first: a kind's table that has not made
            // them yet makes nothing).
            index = size_ >= kStocks ? grow() : SlotHead::kNone;
            if (index == SlotHead::kNone) return nullptr;
        } else {
            freeHead_ = slot(index).nextFree;
        }
        Slot& s = slot(index);
        s.object = std::forward<U>(object);
        s.wrapper = wrapper;
        s.uses = 0;
        return activate(index);
    }
    // A stock object in the next slot; only before any other object of the kind is made.
    void addStock(T object)
    {
        const std::uint32_t index = grow();
        slot(index).object = std::move(object);
        activate(index);
    }
    [[nodiscard]] bool stocksMade() const { return size_ >= kStocks; }

    // A context selects or deselects an object; a deletion asked for meanwhile waits for the
    // last deselection (release() then frees it, and says so).
    static void retain(Slot& s, HGDIOBJ h)
    {
        if (!isStock(h)) ++s.uses;
    }
    bool release(HGDIOBJ h) { return release(at(h), h); }
    bool release(Slot& s, HGDIOBJ h)
    {
        if (isStock(h)) return false;
        if (--s.uses != SlotHead::kDeletePending) return false;
        free(GdiHandle::indexOf(h));
        return true;
    }
    // Deletes now, or marks it for its last deselection. Stock objects stay (false).
    bool remove(HGDIOBJ h, Slot& s)
    {
        if (isStock(h) || s.pending()) return false;
        if (s.uses != 0) {
            s.uses |= SlotHead::kDeletePending;
            return true;
        }
        free(GdiHandle::indexOf(h));
        return true;
    }
    void free(std::uint32_t index)
    {
        retire(index);
        recycle(index);
    }
    // A retired slot goes back to the free list.
    void recycle(std::uint32_t index)
    {
        Slot& s = slot(index);
        s.wrapper = nullptr;
        if constexpr (std::is_same_v<T, BitmapObject>) s.object = T{};  // its pixels go at once
        s.nextFree = freeHead_;
        freeHead_ = index;
    }
    // The slot stops being live (its handles find nothing) but stays the caller's, who may make
    // it live again with a new handle by activate() or give it back by free().
    void retire(std::uint32_t index)
    {
        slot(index).tag = 0;
        --live_;
    }
    HGDIOBJ activate(std::uint32_t index)
    {
        Slot& s = slot(index);
        s.generation = (s.generation + 1) & GdiHandle::kGenerationMask;
        if (s.generation == 0) s.generation = 1;
        s.tag = s.generation;
        ++live_;
        return GdiHandle::handle(GdiHandle::make(K, index, s.generation));
    }
    [[nodiscard]] Slot& slot(std::uint32_t i)
    {
        if (i < kChunk) [[likely]]
            return first_[i];
        return chunks_[i >> kChunkBits][i & (kChunk - 1)];
    }
    [[nodiscard]] std::size_t liveCount() const { return live_; }

private:
    static constexpr HandleBits kKindBits = HandleBits{static_cast<std::uint8_t>(K)}
                                            << GdiHandle::kKindShift;
    // Slots in fixed chunks, so that adding never moves the objects already there; the first
    // chunk is in the table itself, so that the stock objects need no allocation (the table is
    // made before main).
    static constexpr std::uint32_t kChunkBits = 6;
    static constexpr std::uint32_t kChunk = 1u << kChunkBits;
    static constexpr std::uint32_t kChunks = kMaxSlots / kChunk;

    // A slot past the last one; kNone when there is no room.
    std::uint32_t grow()
    {
        if (size_ >= kMaxSlots) return SlotHead::kNone;
        const std::uint32_t index = size_++;
        firstSize_ = std::min(size_, kChunk);
        if (!chunks_[index >> kChunkBits]) {
            more_.push_back(std::make_unique<Slot[]>(kChunk));
            chunks_[index >> kChunkBits] = more_.back().get();
        }
        return index;
    }

    std::array<Slot, kChunk> first_{};
    std::array<Slot*, kChunks> chunks_{};
    std::vector<std::unique_ptr<Slot[]>> more_;
    std::uint32_t size_ = 0;
    std::uint32_t firstSize_ = 0;  // the slots below size_ in first_
    std::uint32_t freeHead_ = SlotHead::kNone;
    std::size_t live_ = 0;
};

using BrushTable = KindTable<BrushSpec, ObjectKind::Brush, 6>;
using PenTable = KindTable<PenSpec, ObjectKind::Pen, 3>;
using BitmapTable = KindTable<BitmapObject, ObjectKind::Bitmap, 1>;

struct DcObject {
    HWND window = nullptr;  // a window's client area, or null for a memory context
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    // Their slots, which stay while a context has them selected.
    PenTable::Slot* penSlot = nullptr;
    BrushTable::Slot* brushSlot = nullptr;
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

using ContextTable = KindTable<DcObject, ObjectKind::Context, 0>;

// The stock objects, by GetStockObject's index: the brushes, the pens, and what a new memory
// context holds (a 1 x 1 monochrome bitmap).
constexpr int STOCK_DEFAULT_BITMAP = 9;
constexpr int STOCK_COUNT = 10;

class ObjectTable {
public:
    // The stock brushes and pens in place; the stock bitmap is made at its first use (it has
    // pixels, and the process's table is made before main, where nothing may allocate).
    ObjectTable();

    BrushTable brushes;
    PenTable pens;
    BitmapTable bitmaps;
    ContextTable contexts;

    // What every new context has selected.
    static HGDIOBJ whiteBrush() { return BrushTable::stock(WHITE_BRUSH); }
    static HGDIOBJ blackPen() { return PenTable::stock(BLACK_PEN - WHITE_PEN); }
    BrushTable::Slot* whiteBrushSlot() { return &brushes.slot(WHITE_BRUSH); }
    PenTable::Slot* blackPenSlot() { return &pens.slot(BLACK_PEN - WHITE_PEN); }
    static HGDIOBJ defaultBitmap() { return BitmapTable::stock(0); }

    // GetStockObject's handle for an index; null for an unknown one.
    [[nodiscard]] HGDIOBJ stock(int index)
    {
        if (index < 0 || index >= STOCK_COUNT) return nullptr;
        if (index < WHITE_PEN) return BrushTable::stock(static_cast<std::uint32_t>(index));
        if (index < STOCK_DEFAULT_BITMAP)
            return PenTable::stock(static_cast<std::uint32_t>(index - WHITE_PEN));
        makeStockBitmap();
        return defaultBitmap();
    }
    void makeStockBitmap()
    {
        if (!bitmaps.stocksMade()) [[unlikely]]
            bitmaps.addStock(BitmapObject{Surface(1, 1, PixelFormat::Mono1), nullptr});
    }

    // The head of the live slot that a handle of any kind names; null for any other handle.
    [[nodiscard]] SlotHead* find(HGDIOBJ h)
    {
        switch (GdiHandle::kindOf(h)) {
        case ObjectKind::Brush: return brushes.find(h);
        case ObjectKind::Pen: return pens.find(h);
        case ObjectKind::Bitmap: return bitmaps.find(h);
        case ObjectKind::Context: return contexts.find(h);
        }
        return nullptr;
    }
    // A step draws on one context call after call: the last one found is kept at hand
    // (forgotten when its slot stops being live).
    [[nodiscard]] DcObject* context(HGDIOBJ h)
    {
        if (h == lastContext_) [[likely]]
            return lastContextObject_;
        ContextTable::Slot* s = contexts.find(h);
        if (!s) return nullptr;
        lastContext_ = h;
        lastContextObject_ = &s->object;
        return lastContextObject_;
    }
    // A context's slot freed.
    void freeContext(HDC h)
    {
        forgetContext(h);
        contexts.free(GdiHandle::indexOf(h));
    }
    // A live bitmap (not waiting for its deletion); null for any other handle.
    [[nodiscard]] BitmapObject* bitmap(HGDIOBJ h)
    {
        BitmapTable::Slot* s = bitmaps.find(h);
        return s && !s->pending() ? &s->object : nullptr;
    }
    // Also a bitmap whose deletion waits for its deselection: what a context that has it
    // selected draws on.
    [[nodiscard]] BitmapObject* selectedBitmap(HGDIOBJ h)
    {
        BitmapTable::Slot* s = bitmaps.find(h);
        return s ? &s->object : nullptr;
    }
    [[nodiscard]] static bool isStock(HGDIOBJ h)
    {
        switch (GdiHandle::kindOf(h)) {
        case ObjectKind::Brush: return BrushTable::isStock(h);
        case ObjectKind::Pen: return PenTable::isStock(h);
        case ObjectKind::Bitmap: return BitmapTable::isStock(h);
        case ObjectKind::Context: return false;
        }
        return false;
    }

    // A released window context is kept, as it was released, for the next one asked for on its
    // window (a step opens one or two every pass): reuse gives it a new handle, so the old one
    // is stale all the same. A few at a time, the last kept first reused.
    static constexpr std::size_t kKeptContexts = 4;
    [[nodiscard]] HDC reuseWindowContext(HWND window)
    {
        if (keptCount_ == 0 || kept_[keptCount_ - 1].window != window) [[unlikely]]
            return nullptr;
        return contexts.activate(kept_[--keptCount_].index);
    }
    // The oldest kept one goes when there are more (the window it was for may be gone).
    void keepWindowContext(HDC hdc, HWND window)
    {
        if (keptCount_ == kKeptContexts) [[unlikely]] {
            contexts.recycle(kept_[0].index);
            std::copy(kept_.begin() + 1, kept_.end(), kept_.begin());
            --keptCount_;
        }
        const std::uint32_t index = GdiHandle::indexOf(hdc);
        forgetContext(hdc);
        contexts.retire(index);
        kept_[keptCount_++] = {window, index};
    }
    // The kept context that reuseWindowContext would give next for `window`; null if none.
    [[nodiscard]] const DcObject* nextKeptContext(HWND window)
    {
        if (keptCount_ == 0 || kept_[keptCount_ - 1].window != window) return nullptr;
        return &contexts.slot(kept_[keptCount_ - 1].index).object;
    }

    // Objects alive, stock objects included (made now if they are not yet); stockCount() of them
    // are stock.
    [[nodiscard]] std::size_t liveCount()
    {
        makeStockBitmap();
        return brushes.liveCount() + pens.liveCount() + bitmaps.liveCount() + contexts.liveCount();
    }
    [[nodiscard]] static constexpr std::size_t stockCount() { return STOCK_COUNT; }

private:
    void forgetContext(HDC h)
    {
        if (h == lastContext_) {
            lastContext_ = noContext();
            lastContextObject_ = nullptr;
        }
    }

    // What context() found last, while it lives; at first and once it is gone, a handle that no
    // context ever has (its slot index is past any table's), which finds nothing.
    static HGDIOBJ noContext() { return GdiHandle::handle(GdiHandle::kLowMask); }
    HGDIOBJ lastContext_ = noContext();
    DcObject* lastContextObject_ = nullptr;
    struct Kept {
        HWND window = nullptr;
        std::uint32_t index = 0;
    };
    std::array<Kept, kKeptContexts> kept_{};
    std::size_t keptCount_ = 0;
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
