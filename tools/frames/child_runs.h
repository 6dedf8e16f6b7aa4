// Runs of the program in child processes, one each, whose pictures come back through pipes.
//
// The program keeps its animation in statics, so each screen runs in a child of its own and
// starts as fresh as in a real run. A child writes its pictures in order; the parent reads
// them in order, so the children run in step with it, each a picture or two ahead.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx/pixels/surface.h"

namespace frames {

class ChildRuns {
public:
    // Hands a child's pictures to its parent; all of them are `size` large.
    using Emit = std::function<bool(const gfx::Surface&)>;
    // What a child does: the program's run, emitting its pictures; true when it went well.
    // A child that fails says why on stderr itself.
    using Work = std::function<bool(int index, const Emit& emit)>;

    ChildRuns() = default;
    ~ChildRuns();
    ChildRuns(const ChildRuns&) = delete;
    ChildRuns& operator=(const ChildRuns&) = delete;

    // Starts `count` children, child i running work(i, ...).
    bool start(int count, gfx::Size size, const Work& work, std::string& why);
    // Reads run i's next picture into `into`, a surface of that size. False when the run
    // ended first; `why` is empty when the child has said why itself.
    bool next(int index, gfx::Surface& into, std::string& why);
    // Waits for every child; false when one of them failed (`why` as for next()).
    bool finish(std::string& why);

private:
    struct Child {
        pid_t pid = -1;
        int fd = -1;
    };
    void stop();
    // Waits for child i; false when it failed, with `why` unless it said so itself.
    bool reap(std::size_t index, std::string& why);

    gfx::Size size_{};
    std::vector<Child> children_;
};

}  // namespace frames
