// The input a desktop's display has taken and the program (or its open box) has not yet read,
// oldest first.
#pragma once

#include <algorithm>
#include <deque>
#include <utility>

#include "gfx/display/display.h"

namespace gfx {

class InputQueue {
public:
    [[nodiscard]] bool empty() const { return queue_.empty(); }
    void push(const InputEvent& input) { queue_.push_back(input); }
    // Takes the oldest input waiting; false when none is.
    bool pop(InputEvent& out)
    {
        if (queue_.empty()) return false;
        out = queue_.front();
        queue_.pop_front();
        return true;
    }
    // All that is waiting, taken out: the queue is left empty.
    InputQueue takeAll() { return std::exchange(*this, InputQueue{}); }
    // `earlier` back in front of what has come since.
    void putBackBefore(InputQueue earlier)
    {
        earlier.queue_.insert(earlier.queue_.end(), queue_.begin(), queue_.end());
        queue_ = std::move(earlier.queue_);
    }
    // A close request is waiting.
    [[nodiscard]] bool closeWaiting() const
    {
        return std::any_of(queue_.begin(), queue_.end(),
                           [](const InputEvent& e) { return e.kind == InputKind::Close; });
    }

private:
    std::deque<InputEvent> queue_;
};

}  // namespace gfx
