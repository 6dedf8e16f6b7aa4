// xcb's replies, freed when they go, and whether the server has an extension: what the X
// helpers that ask the server through xcb share.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace gfx::sdl {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> own(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

inline bool present(xcb_connection_t* c, xcb_extension_t* extension)
{
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, extension);
    return data != nullptr && data->present != 0;
}

}  // namespace gfx::sdl
