// How velloran-frames reports: one line on stderr, and the exit codes its help promises.
#pragma once

#include <string>

namespace frames {

constexpr int kRunFailed = 1;     // the run or the writing failed
constexpr int kBadArguments = 2;  // the command line was refused; nothing was run

// Prints "velloran-frames: WHAT" on one line of stderr, its control bytes escaped (WHAT may
// echo an argument or a file name).
void complain(const std::string& what);

}  // namespace frames
