// The display's start-up under watch: it neither waits for ever on a server that does not
// answer nor ignores SIGINT and SIGTERM meanwhile, and the client libraries' complaints while
// they probe for a desktop stay off the terminal, while the watch's own line still reaches it.
#pragma once

#include "gfx/system/stderr_redirect.h"

namespace gfx {

// How long the display's start-up may take before the server counts as not answering.
constexpr unsigned kAnswerSeconds = 10;

// For its lifetime (the display's start-up): SIGINT and SIGTERM end the program as their
// default actions do (unless they are ignored), and a start-up that has not ended within
// kAnswerSeconds ends the program with the line "<program>: the display D does not answer" and
// status 1. The handlers that were there before (SDL's, say) are put back afterwards.
class StartupWatch {
public:
    explicit StartupWatch(const char* display);
    ~StartupWatch();
    StartupWatch(const StartupWatch&) = delete;
    StartupWatch& operator=(const StartupWatch&) = delete;
};

// Runs `what` with descriptor 2 on /dev/null; the start-up watch still writes to the real
// stderr.
template <typename F>
auto withStderrSilenced(F&& what)
{
    const StderrRedirect silenced;
    return what();
}

}  // namespace gfx
