// The message box's modal loop, the same for every display: the box opens over the screen, takes
// input events until one closes it, and a close request that ends it goes on to the program.
// A display supplies the three things that differ (how it shows the screen, how it waits for an
// event, where the program's input queues).
#pragma once

#include <optional>

#include "gfx/box/modal_box.h"
#include "gfx/display/display.h"
#include "gfx/display/paced_presents.h"

namespace gfx {

class BoxHost {
public:
    virtual ~BoxHost() = default;
    // Show the screen with `box` over it (compose() makes that picture), or the screen alone
    // once the box has closed (null).
    virtual void showBox(const ModalBox* box) = 0;
    // Blocks until the next input event for the open box, in screen pixels.
    virtual InputEvent nextBoxEvent() = 0;
    // The event that closed the box but is the program's to handle (a close request).
    virtual void passOn(const InputEvent& event) = 0;
};

// Runs `request` as a box centred on a screen of `screen`'s size until it closes.
BoxAnswer runModalBox(const BoxRequest& request, Size screen, BoxHost& host);

// What a display shows while a box is open: its screen with the box over it.
class BoxOverlay final : public ScreenOverlay {
public:
    // Shows `box` over the screen, or the screen alone once it has gone (null); what to show
    // over the screen from now on: this, or nothing.
    ScreenOverlay* show(const ModalBox* box)
    {
        box_ = box;
        if (box_) return this;
        picture_ = Surface();
        return nullptr;
    }
    // The screen as a person sees it, the open box over it.
    const Surface& over(const Surface& screen) override
    {
        if (!box_) return screen;
        box_->compose(screen, picture_);
        return picture_;
    }

private:
    const ModalBox* box_ = nullptr;
    Surface picture_;
};

}  // namespace gfx
