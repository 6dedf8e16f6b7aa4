#include "gfx/system/startup_watch.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string_view>

#include <unistd.h>

#include "gfx/system/messages.h"

namespace gfx {
namespace {

// The start-up watch's message, made beforehand, as the signal handler that says it may not
// allocate.
char g_timeoutLine[512];
std::size_t g_timeoutLength = 0;

extern "C" void startupTimedOut(int)
{
    sayInOneLine({std::string_view(g_timeoutLine, g_timeoutLength)});
    ::_exit(1);
}

struct sigaction g_oldInt {};
struct sigaction g_oldTerm {};
struct sigaction g_oldAlarm {};

// Until the display's own handlers are there, a signal that asks the program to end ends it at
// once, as it would before the display started: a display's handler (SDL's) only posts a close
// request, which nobody reads while a call into the client libraries waits for the server.
void defaultUnlessIgnored(int sig, struct sigaction& old)
{
    ::sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) return;
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
}

}  // namespace

StartupWatch::StartupWatch(const char* display)
{
    const int n =
        std::snprintf(g_timeoutLine, sizeof g_timeoutLine,
                      "the display %s does not answer (waited %u s)", display, kAnswerSeconds);
    g_timeoutLength = n < 0 ? 0 : std::min(static_cast<std::size_t>(n), sizeof g_timeoutLine - 1);
    defaultUnlessIgnored(SIGINT, g_oldInt);
    defaultUnlessIgnored(SIGTERM, g_oldTerm);
    struct sigaction timedOut {};
    timedOut.sa_handler = startupTimedOut;
    sigemptyset(&timedOut.sa_mask);
    ::sigaction(SIGALRM, &timedOut, &g_oldAlarm);
    ::alarm(kAnswerSeconds);
}

StartupWatch::~StartupWatch()
{
    ::alarm(0);
    ::sigaction(SIGALRM, &g_oldAlarm, nullptr);
    ::sigaction(SIGTERM, &g_oldTerm, nullptr);
    ::sigaction(SIGINT, &g_oldInt, nullptr);
}

}  // namespace gfx
