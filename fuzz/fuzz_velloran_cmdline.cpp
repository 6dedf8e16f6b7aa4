// libFuzzer target: velloran's command line, the platform's rows and the program's own (the
// program is linked, so its application object describes them). A line is accepted or refused
// in one line; what the program is handed reads back as the same line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_args.h"
#include "gfx/entry/command_line.h"
#include "gfx/entry/program_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> args = fuzz::arguments(data, size);
    const VLR_CMDLINE_INFO& program = gfx::programCommandLine();
    std::string why;
    const std::optional<gfx::CommandLine> line = gfx::parseCommandLine(args, program, why);
    if (!line) {
        fuzz::checkRefusal(why);
        return 0;
    }
    const gfx::ShowOptions& o = line->options;
    if (o.fit && o.window) std::abort();
    if (line->action == gfx::CommandLine::Action::Run && !o.unattended() &&
        (o.cycleSeconds || o.firstScreen))
        std::abort();
    // The program's arguments are canonical: read alone, they are accepted and handed on as they
    // are.
    const std::optional<gfx::CommandLine> again =
        gfx::parseCommandLine(line->programArguments, program, why);
    if (!again || again->programArguments != line->programArguments) std::abort();
    return 0;
}
