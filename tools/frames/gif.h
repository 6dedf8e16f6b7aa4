// The paced show as a looping animated GIF (--gif): one screen, or all eight on the sheet.
#pragma once

#include "options.h"

namespace frames {

// Runs the program and writes the animation; returns the tool's exit code.
int writeGif(const Options& o);

}  // namespace frames
