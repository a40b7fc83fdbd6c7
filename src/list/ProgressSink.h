#pragma once

#include <cstdint>

namespace dk {

// What a long tree walk reports to: one step per node, and the user's wish to
// stop, which the walk checks after every step.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void Step() = 0;
    virtual bool CancelRequested() const = 0;
    // Many steps at once, for work counted in other units than nodes.
    virtual void Advance(std::int64_t steps) {
        for (; steps > 0 && !CancelRequested(); --steps)
            Step();
    }
};

} // namespace dk
