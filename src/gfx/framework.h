// Everything the program sees of the platform: the framework classes, the drawing and window
// calls, and the C runtime's random numbers and clock.
#pragma once

#include "gfx/app.h"
#include "gfx/colorref.h"
#include "gfx/crt.h"
#include "gfx/dc.h"
#include "gfx/gdi.h"
#include "gfx/types.h"
#include "gfx/user.h"
#include "gfx/window.h"
