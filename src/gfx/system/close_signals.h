// SIGINT and SIGTERM as a request to close, for a display that waits on descriptors: the signal
// is noted (ending_signals.h), so that the process ends by it once the show has closed its
// window, and it makes a descriptor readable, which the display's waits watch.
#pragma once

namespace gfx {

class CloseSignals {
public:
    // The handlers, on the two signals that have their default action (one the process was
    // started ignoring stays ignored). One at a time.
    CloseSignals();
    // The handlers found there before.
    ~CloseSignals();
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

    // Readable once a signal has come and until take().
    [[nodiscard]] int fd() const { return fds_[0]; }
    // Whether a signal came since the last call.
    bool take();

private:
    int fds_[2] = {-1, -1};
    bool installed_[2] = {false, false};
};

}  // namespace gfx
