// The entry of the page: the page's display, then the platform's start-up, as on the desktop.
// The page's address gives the arguments (page.js): ?speed=max, ?speed=X, ?bench, and for
// comparing a run with velloran-frames ?screen=N, ?seed=S and ?passes=P.
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/entry/command_line.h"
#include "gfx/entry/program_options.h"
#include "gfx/framework/app.h"
#include "gfx/web/web_display.h"
#include "page_bench.h"

namespace {

// The value after `flag`, if the page was given one.
std::optional<std::string> valueOf(const std::vector<std::string>& page, std::string_view flag)
{
    for (std::size_t i = 0; i + 1 < page.size(); ++i)
        if (page[i] == flag) return page[i + 1];
    return std::nullopt;
}

// A whole number within [low, high]; what is not one is said on the page and left out.
template <typename Int>
std::optional<Int> wholeNumber(const std::vector<std::string>& page, std::string_view flag, Int low,
                               Int high)
{
    const std::optional<std::string> text = valueOf(page, flag);
    if (!text) return std::nullopt;
    Int n{};
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), n);
    if (error == std::errc() && end == text->data() + text->size() && n >= low && n <= high)
        return n;
    gfx::sayOnPage(std::string(flag.substr(2)) + ": '" + *text + "' is not a whole number from " +
                   std::to_string(low) + " to " + std::to_string(high) + "; left out");
    return std::nullopt;
}

// The page is paced as `velloran --paced` is, unless asked to draw flat out (--speed max, and
// a run counted in passes, as velloran-frames counts them) or at another pace (--speed X,
// within the desktop's range; what is out of it is said on the page and the pace stays as it
// is).
std::vector<std::string> programArguments(const std::vector<std::string>& page, bool counted)
{
    const std::optional<std::string> speed = valueOf(page, "--speed");
    if (counted || speed == "max") return {};
    if (speed) {
        const std::vector<std::string> given{"--speed", *speed};
        std::string why;
        if (const auto line = gfx::parseCommandLine(given, gfx::programCommandLine(), why))
            return line->programArguments;
        gfx::sayOnPage("speed: " + why + "; the usual pace it is");
    }
    return {"--paced"};
}

gfx::PageRun pageRun(const std::vector<std::string>& page)
{
    gfx::PageRun run;
    const auto lastScreen = static_cast<unsigned>(gfx::programCommandLine().nLastScreen);
    run.firstKeys = wholeNumber<unsigned>(page, "--screen", 0, lastScreen).value_or(0);
    run.seed =
        wholeNumber<std::int64_t>(page, "--seed", 0, std::numeric_limits<std::int64_t>::max());
    run.holdAfter = wholeNumber<std::uint64_t>(page, "--passes", 1, 100'000'000);
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> page(argv + 1, argv + argc);
    for (const std::string& arg : page) {
        if (arg == "--bench") return web::runPassBench();
    }
    const gfx::PageRun run = pageRun(page);
    std::unique_ptr<gfx::Display> display = gfx::openWebDisplay(run);
    gfx::installDisplay(display.get());
    gfx::setProgramArguments(programArguments(page, run.holdAfter.has_value()));
    const int status = AfxWinMain();
    gfx::installDisplay(nullptr);
    display.reset();
    gfx::tellPageShowEnded(status);
    return status;
}
