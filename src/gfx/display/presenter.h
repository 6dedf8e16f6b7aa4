// What a display asks of whatever shows the program's picture in its window: the picture scaled
// to fit the window with its shape kept, black bars around it, only what changed sent (the
// bands of rows that the drawing calls marked, less those that came out as they were, each as
// wide as the columns that changed in it), and window positions mapped back into the picture
// for the mouse. SDL's window pixels (sdl/present.h) and Wayland's shared-memory buffers
// (wayland/) are two.
#pragma once

#include <cstdint>
#include <utility>

#include "gfx/pixels/changed_rows.h"
#include "gfx/pixels/surface.h"

namespace gfx {

class Presenter {
public:
    virtual ~Presenter() = default;
    // Shows `picture`: the pixels of the rows that `changes` marks (it is cleared then) that did
    // not come out as they were; everything after invalidate() or without `changes`. False when the
    // window could not take it: the rows it took from `changes` are then not shown, and the
    // caller invalidates.
    virtual bool present(const Surface& picture, ChangedRows* changes) = 0;
    // Whether the window takes a picture now; one that does not yet (the compositor has not
    // shown the last) is asked again later, `changes` kept as they are.
    [[nodiscard]] virtual bool ready() const { return true; }
    // The window was exposed or resized: the next present repaints all of it.
    virtual void invalidate() = 0;
    // The picture pixel under window position (x, y), for the mouse.
    [[nodiscard]] virtual std::pair<int, int> toPicture(int x, int y) const = 0;
    // The window's size in its pixels, which the picture is fitted into.
    [[nodiscard]] virtual Size targetSize() const = 0;
    // Presents that sent pixels to the window.
    [[nodiscard]] virtual std::uint64_t sent() const = 0;
};

}  // namespace gfx
