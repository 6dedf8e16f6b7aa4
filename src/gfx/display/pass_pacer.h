#pragma once
// Which loop passes read the clock. The loop passes far more often than the clock needs reading
// (a pass that draws little takes a few hundred nanoseconds), so the clock is read once every
// `stride` passes, the stride adapted so that reads fall roughly every quarter to whole period.
#include <algorithm>
#include <cstdint>

namespace gfx {

class PassPacer {
public:
    // Bounds the passes between two reads: 256 fast passes are well under a millisecond.
    static constexpr unsigned kMaxStride = 256;

    // Starts at `now` with reads aimed `period` ticks apart.
    void start(std::uint64_t now, std::uint64_t period)
    {
        period_ = std::max<std::uint64_t>(1, period);
        last_ = now;
        stride_ = 1;
        countdown_ = 1;
    }

    // One pass went by; true when this one reads the clock (and then calls read()).
    bool tick() { return --countdown_ == 0; }

    // The clock read `now`: widen the stride while reads come too often, narrow it at once when
    // passes got slower.
    void read(std::uint64_t now)
    {
        const std::uint64_t since = now - last_;
        last_ = now;
        if (since < period_ / 4) {
            if (stride_ < kMaxStride) stride_ *= 2;
        } else if (since > period_) {
            stride_ = static_cast<unsigned>(std::max<std::uint64_t>(1, stride_ * period_ / since));
        }
        countdown_ = stride_;
    }

    // The next pass reads the clock: after a sleep, a box or a wait.
    void readNext() { countdown_ = 1; }

    // What a pass costs is about to change (input may bring up another screen): read the clock
    // on the next pass and learn the stride afresh. A stride learnt on a fast screen would
    // otherwise keep hundreds of slow passes (seconds of a heavy screen) between two reads, and
    // with them every key and every present.
    void relearn()
    {
        stride_ = 1;
        countdown_ = 1;
    }

    [[nodiscard]] unsigned stride() const { return stride_; }

private:
    std::uint64_t period_ = 1;
    std::uint64_t last_ = 0;
    unsigned stride_ = 1;
    unsigned countdown_ = 1;
};

}  // namespace gfx
