// libFuzzer target: velloran-frames' command line. A line is refused in one line, or gives a
// mode whose options fit it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_args.h"
#include "options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> args = fuzz::arguments(data, size);
    std::string why;
    const std::optional<frames::Options> o = frames::parseOptions(args, why);
    if (!o) {
        fuzz::checkRefusal(why);
        return 0;
    }
    using Mode = frames::Options::Mode;
    if (o->mode == Mode::Help || o->mode == Mode::Version) return 0;
    if (o->out.empty() || o->screen < 0 || o->screen > 7 || o->passes > frames::kMaxPasses)
        std::abort();
    if (o->mode == Mode::Gif && (!o->ms || *o->ms * static_cast<std::uint64_t>(o->fps) < 1000))
        std::abort();
    if (o->paced && !o->ms) std::abort();
    return 0;
}
