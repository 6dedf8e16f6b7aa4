// Descriptors 0, 1 and 2 that the process was started without.
#pragma once

namespace gfx {

// Opens /dev/null on each of descriptors 0 to 2 that is closed, so that no file or connection
// opened later takes its number and gets the program's messages or pictures written into it.
// Each is opened the wrong way round for its use (0 for writing, 1 and 2 for reading): what the
// program reads from or writes to a descriptor that was closed still fails with EBADF, as it
// would have without the placeholder, so `>&-` is a write error and not a write to nothing.
void fillClosedStandardDescriptors() noexcept;

}  // namespace gfx
