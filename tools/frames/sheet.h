// All eight screens in one labelled picture (--sheet).
#pragma once

#include "options.h"

namespace frames {

// Runs each screen in a child process and writes the sheet; returns the tool's exit code.
int writeSheet(const Options& o);

}  // namespace frames
