#include "gfx/entry/process_start.h"

#include <csignal>

#include "gfx/system/messages.h"
#include "gfx/system/out_of_memory.h"
#include "gfx/system/standard_descriptors.h"

namespace gfx {

void prepareProcess(const char* program)
{
    fillClosedStandardDescriptors();
    std::signal(SIGPIPE, SIG_IGN);
    setProgramName(program);
    // The X server removes the process's windows when it goes.
    endOnOutOfMemory(1, true);
}

}  // namespace gfx
