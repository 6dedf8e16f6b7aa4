// Descriptor 2 lent to another file for a while (to silence a library, or to read what it
// prints), the process's own messages still reaching the real standard error meanwhile.
#pragma once

namespace gfx {

class StderrRedirect {
public:
    // Points descriptor 2 at `onto` (which the caller keeps and closes) until destruction;
    // messageFd() is the saved standard error meanwhile. Does nothing when either step fails.
    explicit StderrRedirect(int onto);
    // Points descriptor 2 at /dev/null: the client libraries' complaints go nowhere meanwhile.
    StderrRedirect();
    ~StderrRedirect();
    StderrRedirect(const StderrRedirect&) = delete;
    StderrRedirect& operator=(const StderrRedirect&) = delete;

    // Whether descriptor 2 is on `onto` now.
    [[nodiscard]] bool active() const { return saved_ >= 0; }

private:
    void lendTo(int onto);
    int saved_ = -1;
};

}  // namespace gfx
