#include "report.h"

#include <cstdio>

namespace frames {

void complain(const std::string& what)
{
    std::fprintf(stderr, "velloran-frames: %s\n", what.c_str());
}

}  // namespace frames
