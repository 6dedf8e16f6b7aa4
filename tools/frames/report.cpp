/*
 * Prints one complaint, escaping the caller's text but not the prefix.
 */
#include "report.h"

#include <cstdio>

#include "gfx/entry/printable_text.h"

namespace frames {

void complain(const std::string& what)
{
    std::fprintf(stderr, "velloran-frames: %s\n", gfx::printableText(what).c_str());
}

}  // namespace frames
