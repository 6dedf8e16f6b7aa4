#include "gfx/objects.h"

namespace gfx {

namespace {

constexpr std::uint64_t kIndexBits = 24;
constexpr std::uint64_t kIndexMask = (std::uint64_t{1} << kIndexBits) - 1;

HGDIOBJ encode(std::size_t index, std::uint32_t generation)
{
    const std::uint64_t v = (std::uint64_t{generation} << kIndexBits) | (index + 1);
    return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(v));
}

}  // namespace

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
        slots_[slotOf(stock_[i])].stock = true;
    }
}

HGDIOBJ ObjectTable::add(GdiObject object)
{
    std::size_t index;
    if (!freeList_.empty()) {
        index = freeList_.back();
        freeList_.pop_back();
    } else {
        if (slots_.size() >= kIndexMask) return nullptr;
        index = slots_.size();
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.object = std::move(object);
    s.live = true;
    s.selections = 0;
    s.pendingDelete = false;
    s.wrapper = nullptr;
    ++live_;
    return encode(index, s.generation);
}

ObjectTable::Slot* ObjectTable::slot(HGDIOBJ h)
{
    return const_cast<Slot*>(static_cast<const ObjectTable*>(this)->slot(h));
}

const ObjectTable::Slot* ObjectTable::slot(HGDIOBJ h) const
{
    const auto v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(h));
    const std::uint64_t index1 = v & kIndexMask;
    if (index1 == 0 || index1 > slots_.size()) return nullptr;
    const Slot& s = slots_[index1 - 1];
    if (!s.live || s.generation != static_cast<std::uint32_t>(v >> kIndexBits)) return nullptr;
    return &s;
}

GdiObject* ObjectTable::lookup(HGDIOBJ h)
{
    Slot* s = slot(h);
    return s && !s->pendingDelete ? &s->object : nullptr;
}

std::size_t ObjectTable::slotOf(HGDIOBJ h) const
{
    return (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(h)) & kIndexMask) - 1;
}

bool ObjectTable::isStock(HGDIOBJ h) const
{
    const Slot* s = slot(h);
    return s && s->stock;
}

HGDIOBJ ObjectTable::stock(int index) const
{
    return index >= 0 && index < STOCK_COUNT ? stock_[index] : nullptr;
}

void ObjectTable::free(std::size_t index)
{
    Slot& s = slots_[index];
    s.object = BrushObject{};  // drops pixels at once
    s.live = false;
    s.wrapper = nullptr;
    // Generation 0 never occurs, so a handle value never repeats within 2^32 reuses.
    if (++s.generation == 0) s.generation = 1;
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

void ObjectTable::retain(HGDIOBJ h)
{
    if (Slot* s = slot(h); s && !s->stock) ++s->selections;
}

void ObjectTable::release(HGDIOBJ h)
{
    Slot* s = slot(h);
    if (!s || s->stock || s->selections == 0) return;
    if (--s->selections == 0 && s->pendingDelete) free(slotOf(h));
}

void* ObjectTable::wrapper(HGDIOBJ h) const
{
    const Slot* s = slot(h);
    return s ? s->wrapper : nullptr;
}

void ObjectTable::setWrapper(HGDIOBJ h, void* w)
{
    if (Slot* s = slot(h)) s->wrapper = w;
}

Gdi& gdi()
{
    static Gdi instance;
    return instance;
}

}  // namespace gfx
