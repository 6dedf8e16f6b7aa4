/*
 * Puts a handler in front of those already installed for SIGINT and SIGTERM: it notes the signal,
 * then calls the handler it found, so that one must be installed first.
 */
#include "gfx/sdl/quit_signals.h"

#include <csignal>

#include "gfx/system/ending_signals.h"

namespace gfx::sdl {
namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM};
// The handlers found on them (SDL's), in the order of kQuitSignals.
struct sigaction g_found[2]{};

extern "C" void noteAndHandOn(int sig)
{
    noteEndingSignal(sig);
    const struct sigaction& found = g_found[sig == SIGINT ? 0 : 1];
    if (found.sa_handler != SIG_DFL && found.sa_handler != SIG_IGN) found.sa_handler(sig);
}

}  // namespace

void noteSignalsThatQuit()
{
    for (int i = 0; i < 2; ++i) {
        struct sigaction current {};
        ::sigaction(kQuitSignals[i], nullptr, &current);
        // Skipping our own handler lets a second call do nothing; saved as found, it would call
        // itself without end.
        if (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN ||
            current.sa_handler == noteAndHandOn || (current.sa_flags & SA_SIGINFO) != 0)
            continue;
        // Saved before the switch, since a signal may arrive right after it.
        g_found[i] = current;
        struct sigaction noting = current;
        noting.sa_handler = noteAndHandOn;
        ::sigaction(kQuitSignals[i], &noting, nullptr);
    }
}

}  // namespace gfx::sdl
