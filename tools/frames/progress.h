// A line of progress on stderr for long runs: a bar, how much is done, the rate and the time
// left. Only while stderr is a terminal; elsewhere it writes nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace frames {

class Progress {
public:
    // `total` units of work, named by `unit` ("passes", "frames").
    Progress(std::uint64_t total, std::string unit);
    ~Progress() { finish(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Cheap enough for every few passes: redraws at most a few times a second.
    void update(std::uint64_t done);
    // Clears the line, leaving the terminal as it was.
    void finish();

private:
    using Clock = std::chrono::steady_clock;

    bool shown_;
    bool drawn_ = false;
    std::uint64_t total_;
    std::string unit_;
    Clock::time_point start_;
    Clock::time_point next_;
};

}  // namespace frames
