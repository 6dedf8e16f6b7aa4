// One screen of the show after a number of passes, written as a PNG (--out).
#pragma once

#include "options.h"

namespace frames {

// Runs the program and writes the picture; returns the tool's exit code.
int writeShot(const Options& o);

}  // namespace frames
