/*
 * Asks the X server for structure events on the root window, then polls for them and reads the
 * heads again after a change. Without a connection or a screen of that number c_ stays null, and
 * changed() reports nothing.
 */
#include "gfx/sdl/x_head_watch.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace gfx::sdl {
namespace {

const xcb_screen_t* screenAt(xcb_connection_t* c, int number)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i)
        if (i == number) return it.data;
    return nullptr;
}

}  // namespace

XHeadWatch::XHeadWatch(int screen) : screen_(screen)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* s = c && xcb_connection_has_error(c) == 0 ? screenAt(c, screen) : nullptr;
    if (!s) {
        if (c) xcb_disconnect(c);
        return;
    }
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, s->root, XCB_CW_EVENT_MASK, &mask);
    // xcb buffers requests and polling does not send them, so without this the server might never
    // learn of the watch.
    xcb_flush(c);
    c_ = c;
}

XHeadWatch::~XHeadWatch()
{
    if (c_) xcb_disconnect(c_);
}

std::optional<XHeads> XHeadWatch::changed()
{
    if (!c_) return std::nullopt;
    bool changed = false;
    // Empties the queue, so several changes since the last call cost one reading of the heads. The
    // mask drops the bit that marks events sent by another client.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
        changed = changed || (event->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY;
        std::free(event);
    }
    const xcb_screen_t* s = changed ? screenAt(c_, screen_) : nullptr;
    if (!s) return std::nullopt;
    return readHeads(c_, *s);
}

}  // namespace gfx::sdl
