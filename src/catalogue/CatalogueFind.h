#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace dk {

// What one list gave: its printed rows and its messages.
struct ListOutput {
    bool Failed = false;
    std::string Out;
    std::string Err;
};

// Runs `work` for items 0..count-1 on `workers` threads (0: one per core) and
// hands each outcome to `emit` on the calling thread in item order, each as
// soon as it and every item before it are done; only outcomes waiting for an
// earlier item are held. `turn`, when given, hears of each item as the
// calling thread starts waiting for it.
void RunInOrder(std::size_t count, unsigned workers,
                const std::function<ListOutput(std::size_t)>& work,
                const std::function<void(std::size_t, ListOutput&)>& emit,
                const std::function<void(std::size_t)>& turn = {});

} // namespace dk
