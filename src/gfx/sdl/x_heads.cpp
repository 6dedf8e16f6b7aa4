/*
 * Builds the list of heads from replies the server gives, each step falling back to the next when
 * it yields nothing. RandR is asked even when Xinerama has answered, because the primary monitor
 * comes from it alone. Its rectangle is then looked up in the final list, which holds at least one
 * entry by then.
 */
#include "gfx/sdl/x_heads.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xinerama.h>

#include <algorithm>
#include <optional>

#include "gfx/sdl/x_reply.h"

namespace gfx::sdl {
namespace {

// Turns a size into exclusive edges: x = 1920 with w = 1280 gives a right edge of 3200.
Rect headRect(int x, int y, int w, int h) { return Rect{x, y, x + w, y + h}; }

}  // namespace

XHeads readHeads(xcb_connection_t* c, const xcb_screen_t& screen)
{
    XHeads out;
    if (present(c, &xcb_xinerama_id)) {
        auto active = own(xcb_xinerama_is_active_reply(c, xcb_xinerama_is_active(c), nullptr));
        if (active && active->state != 0) {
            auto reply =
                own(xcb_xinerama_query_screens_reply(c, xcb_xinerama_query_screens(c), nullptr));
            if (reply) {
                for (auto it = xcb_xinerama_query_screens_screen_info_iterator(reply.get());
                     it.rem > 0; xcb_xinerama_screen_info_next(&it))
                    out.heads.push_back(
                        headRect(it.data->x_org, it.data->y_org, it.data->width, it.data->height));
            }
        }
    }
    std::vector<Rect> monitors;
    std::optional<Rect> primary;
    if (present(c, &xcb_randr_id)) {
        auto version =
            own(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
        // The monitors request came with RandR 1.5, so an older server is not sent it.
        if (version && (version->major_version > 1 ||
                        (version->major_version == 1 && version->minor_version >= 5))) {
            auto reply = own(xcb_randr_get_monitors_reply(
                c, xcb_randr_get_monitors(c, screen.root, 1), nullptr));
            if (reply) {
                for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
                     xcb_randr_monitor_info_next(&it)) {
                    const Rect r =
                        headRect(it.data->x, it.data->y, it.data->width, it.data->height);
                    monitors.push_back(r);
                    if (it.data->primary != 0) primary = r;
                }
            }
        }
    }
    if (out.heads.empty()) out.heads = monitors;
    // Empty heads go before the check below, so a list of nothing but empty ones also ends as the
    // whole screen.
    std::erase_if(out.heads, [](const Rect& r) { return r.empty(); });
    if (out.heads.empty())
        out.heads.push_back(headRect(0, 0, screen.width_in_pixels, screen.height_in_pixels));
    if (primary) {
        // Matched by exact rectangle, as the two lists may differ in order: with heads at x = 0
        // and x = 1920 and the second one primary, the index is 1. Without a match it stays 0.
        const auto found = std::find(out.heads.begin(), out.heads.end(), *primary);
        if (found != out.heads.end())
            out.primary = static_cast<std::size_t>(found - out.heads.begin());
    }
    return out;
}

}  // namespace gfx::sdl
