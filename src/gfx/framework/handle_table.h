// Objects reached through handles that carry a slot index and the slot's generation, so that a
// stale or made-up handle finds nothing instead of a freed or reused slot. Adding, removing and
// finding are O(1) (a free list), and finding is inline: drawing looks objects up thousands of
// times a step. Slots never move, so a pointer to a live object stays valid while it lives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace gfx {

// A handle's bits: (generation << kIndexBits) | (slot index + 1). 0 is never a handle.
using HandleBits = std::uintptr_t;

template <class T>
class HandleTable {
public:
    static constexpr std::size_t kNoSlot = ~std::size_t{0};

    // A slot for a new object, from the free list or past the last one; kNoSlot when every
    // index a handle can carry is taken. Its object is whatever the slot last held (a default
    // one when new) until the caller sets it; it is not live until activate().
    [[nodiscard]] std::size_t acquire()
    {
        if (!freeList_.empty()) {
            const std::size_t index = freeList_.back();
            freeList_.pop_back();
            return index;
        }
        if (size_ >= kIndexMask) return kNoSlot;
        const std::size_t index = size_++;
        auto& chunk = chunks_[index >> kChunkBits];
        if (!chunk) chunk = std::make_unique<Slot[]>(kChunk);
        return index;
    }
    // Makes an acquired slot live; its handle.
    HandleBits activate(std::size_t index)
    {
        Slot& s = slot(index);
        s.tag = s.generation;
        ++live_;
        return (HandleBits{s.generation} << kIndexBits) | (index + 1);
    }
    // The slot's object is gone: its handles stop finding it, and the slot is free again.
    void release(std::size_t index)
    {
        if (retire(index)) freeList_.push_back(index);
    }
    // As release(), but the slot is kept aside by the caller for a later activate() (its
    // object as it was) instead of going back to the free list. False when it was not live.
    bool retire(std::size_t index)
    {
        Slot& s = slot(index);
        if (s.tag == 0) return false;
        s.tag = 0;
        // Generation 0 never occurs, so a handle value never repeats within as many reuses as
        // the handle has generations (2^32 on 64-bit machines, 2^16 on 32-bit ones).
        s.generation = (s.generation + 1) & kGenerationMask;
        if (s.generation == 0) s.generation = 1;
        --live_;
        return true;
    }
    // A slot kept aside by retire() goes back to the free list.
    void recycle(std::size_t index) { freeList_.push_back(index); }

    // The live object a handle names; null for 0, a stale or a made-up handle.
    [[nodiscard]] T* find(HandleBits h)
    {
        return const_cast<T*>(static_cast<const HandleTable*>(this)->find(h));
    }
    [[nodiscard]] const T* find(HandleBits h) const
    {
        // Index 0 wraps round to the largest value, beyond size_.
        const std::size_t index = static_cast<std::size_t>((std::uint64_t{h} & kIndexMask) - 1);
        if (index >= size_) return nullptr;
        const Slot& s = slot(index);
        // A free slot's tag is 0, which no handle carries.
        if (std::uint64_t{s.tag} != (std::uint64_t{h} >> kIndexBits)) return nullptr;
        return &s.object;
    }
    // The handle that slot `index` of a new table is given when it is first made live: the
    // first objects a table holds have handles known in advance.
    [[nodiscard]] static constexpr HandleBits firstHandle(std::size_t index)
    {
        return (HandleBits{1} << kIndexBits) | (index + 1);
    }
    // Slot index of a handle that find() accepts, for side tables indexed like the slots.
    [[nodiscard]] static std::size_t indexOf(HandleBits h) { return (h & kIndexMask) - 1; }

    T& at(std::size_t index) { return slot(index).object; }
    const T& at(std::size_t index) const { return slot(index).object; }
    // Slots below size() are live or free, in the order they were first taken.
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool live(std::size_t index) const { return slot(index).tag != 0; }
    // The handle of a live slot.
    [[nodiscard]] HandleBits handleOf(std::size_t index) const
    {
        return (HandleBits{slot(index).generation} << kIndexBits) | (index + 1);
    }
    [[nodiscard]] std::size_t liveCount() const { return live_; }

private:
    struct Slot {
        T object{};
        std::uint32_t generation = 1;
        std::uint32_t tag = 0;  // the generation while live, 0 while free: one compare finds
    };
    // A 32-bit pointer (WebAssembly) carries 16 bits of each, and the generation counts within
    // them: kept whole it would fall off the handle after 256 reuses of a slot, and the 257th
    // object made there would be refused as stale.
    static constexpr std::uint64_t kHandleBits = sizeof(HandleBits) * 8;
    static constexpr std::uint64_t kIndexBits = kHandleBits >= 64 ? 24 : 16;
    static constexpr std::uint64_t kIndexMask = (std::uint64_t{1} << kIndexBits) - 1;
    static constexpr std::uint32_t kGenerationMask =
        kHandleBits - kIndexBits >= 32 ? 0xFFFFFFFFu
                                       : (std::uint32_t{1} << (kHandleBits - kIndexBits)) - 1;
    // Slots in fixed chunks, so adding never moves the objects already there. The chunk
    // pointers sit in the table itself, so finding slot i is two loads; the array spans every
    // index a handle can carry.
    static constexpr std::size_t kChunkBits = 10;
    static constexpr std::size_t kChunk = std::size_t{1} << kChunkBits;
    static constexpr std::size_t kChunks = (kIndexMask + 1) >> kChunkBits;
    Slot& slot(std::size_t i) { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
    const Slot& slot(std::size_t i) const { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }

    std::array<std::unique_ptr<Slot[]>, kChunks> chunks_{};
    std::size_t size_ = 0;
    std::vector<std::size_t> freeList_;
    std::size_t live_ = 0;
};

}  // namespace gfx
