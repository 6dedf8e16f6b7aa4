// The program's module: there is one, and its resources are embedded in it.
#pragma once

#include <cstdint>

#include "gfx/framework/types.h"

// A fixed non-null value: nothing is loaded from elsewhere.
inline HINSTANCE AfxGetInstanceHandle()
{
    return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x400000));
}
inline HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }
