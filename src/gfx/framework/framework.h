// Everything the program sees of the platform: the framework classes, the drawing and window
// calls, and the C runtime's random numbers and clock.
#pragma once

#include "gfx/framework/app.h"
#include "gfx/framework/client_dc.h"
#include "gfx/framework/cmdline_options.h"
#include "gfx/framework/colorref.h"
#include "gfx/framework/crt.h"
#include "gfx/framework/dc.h"
#include "gfx/framework/gdi.h"
#include "gfx/framework/types.h"
#include "gfx/framework/user.h"
#include "gfx/framework/window.h"
