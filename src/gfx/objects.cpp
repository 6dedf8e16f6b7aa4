#include "gfx/objects.h"

namespace gfx {


ObjectTable::ObjectTable()
{
    const auto brush = [](COLORREF c) { return BrushObject{{toPixel(c), false}}; };
    const auto pen = [](COLORREF c) { return PenObject{{toPixel(c), 1, false}}; };
    const GdiObject stocks[STOCK_COUNT] = {
        brush(RGB(255, 255, 255)),                // WHITE_BRUSH
        brush(RGB(192, 192, 192)),                // LTGRAY_BRUSH
        brush(RGB(128, 128, 128)),                // GRAY_BRUSH
        brush(RGB(64, 64, 64)),                   // DKGRAY_BRUSH
        brush(RGB(0, 0, 0)),                      // BLACK_BRUSH
        BrushObject{{0, true}},                   // NULL_BRUSH
        pen(RGB(255, 255, 255)),                  // WHITE_PEN
        pen(RGB(0, 0, 0)),                        // BLACK_PEN
        PenObject{{0, 1, true}},                  // NULL_PEN
        BitmapObject{Surface(1, 1, PixelFormat::Mono1), nullptr},  // what a new memory DC holds
    };
    for (int i = 0; i < STOCK_COUNT; ++i) {
        stock_[i] = add(stocks[i]);
        at(slotOf(stock_[i])).stock = true;
    }
}

namespace {

HGDIOBJ encode(std::size_t index, std::uint32_t generation, std::uint64_t indexBits)
{
    const std::uint64_t v = (std::uint64_t{generation} << indexBits) | (index + 1);
    return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(v));
}

}  // namespace

std::size_t ObjectTable::newSlot()
{
    if (!freeList_.empty()) {
        const std::size_t index = freeList_.back();
        freeList_.pop_back();
        return index;
    }
    if (size_ >= kIndexMask) return kNoSlot;
    const std::size_t index = size_++;
    if (!chunks_[index >> kChunkBits]) chunks_[index >> kChunkBits] = std::make_unique<Slot[]>(kChunk);
    return index;
}

HGDIOBJ ObjectTable::activate(std::size_t index)
{
    Slot& s = at(index);
    s.live = true;
    s.selections = 0;
    s.pendingDelete = false;
    s.wrapper = nullptr;
    ++live_;
    return encode(index, s.generation, kIndexBits);
}

HGDIOBJ ObjectTable::stock(int index) const
{
    return index >= 0 && index < STOCK_COUNT ? stock_[index] : nullptr;
}

void ObjectTable::free(std::size_t index)
{
    Slot& s = at(index);
    // A bitmap's pixels go at once; the other kinds hold nothing worth dropping.
    if (std::holds_alternative<BitmapObject>(s.object)) s.object = BrushObject{};
    s.live = false;
    s.wrapper = nullptr;
    // Generation 0 never occurs, so a handle value never repeats within as many reuses as the
    // handle has generations (2^32 on 64-bit machines, 2^16 on 32-bit ones).
    s.generation = (s.generation + 1) & kGenerationMask;
    if (s.generation == 0) s.generation = 1;
    freeList_.push_back(index);
    --live_;
}

bool ObjectTable::remove(HGDIOBJ h)
{
    Slot* s = slot(h);
    if (!s || s->stock || s->pendingDelete) return false;
    if (s->selections > 0) {
        s->pendingDelete = true;
        return true;
    }
    free(slotOf(h));
    return true;
}

}  // namespace gfx
