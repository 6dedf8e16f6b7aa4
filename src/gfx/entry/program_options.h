// The program's own part of the command line, as its application object describes it
// (framework/cmdline_options.h), in the terms of the option table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gfx/entry/option_table.h"
#include "gfx/framework/cmdline_options.h"

namespace gfx {

// The application object's description; an empty one (no options, screen 0 only) when there
// is no application object or it describes nothing.
const VLR_CMDLINE_INFO& programCommandLine();

// The program's options as rows, their ids from firstId on, in the program's order.
std::vector<OptionRow> programOptionRows(const VLR_CMDLINE_INFO& program, int firstId);

// The program's option called `name`; null when it has none.
const VLR_CMDLINE_OPTION* findProgramOption(const VLR_CMDLINE_INFO& program, std::string_view name);

// The program's switches that an unattended run (--root, --window-id) gives it, in its order.
std::vector<std::string_view> unattendedSwitches(const VLR_CMDLINE_INFO& program);

// --help's lines on the keys: the program's, each laid out as "  KEY<blanks>WHAT", the text at
// `column`.
std::string keysHelp(const VLR_CMDLINE_INFO& program, std::size_t column);

}  // namespace gfx
