// Memory running out where nothing catches it.
#pragma once

namespace gfx {

// From now on a std::bad_alloc that reaches std::terminate (out of main or a thread, or through
// a noexcept frame) ends the process at once with `status`, after the last cleanup
// (last_cleanup.h) and, when `say`, the one line "<program>: out of memory"; no abort, no core,
// nothing more allocated. Any other uncaught exception runs the last cleanup and then goes to
// the terminate handler there was before. A later call changes the status and the line.
void endOnOutOfMemory(int status, bool say) noexcept;

}  // namespace gfx
