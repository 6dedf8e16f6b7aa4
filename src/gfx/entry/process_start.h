// What both programs' entry points do before anything else.
#pragma once

namespace gfx {

// Call first thing in main. Descriptors 0, 1 and 2 are open afterwards (a closed one on
// /dev/null, the wrong way round for its use), so that no file or connection opened later takes
// one of their numbers and gets the program's messages written into it, while a picture or a
// help written to a closed standard output still fails. SIGPIPE is ignored: a write to a closed
// pipe or a broken connection fails with EPIPE and is reported as a write error. Memory running
// out anywhere ends the program with the one line "<program>: out of memory" and status 1, and
// the display's windows go with the process. `program` names the program in every message of
// the platform; it must outlive the call (a literal).
void prepareProcess(const char* program);

}  // namespace gfx
