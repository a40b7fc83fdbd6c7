#pragma once

#include "browse/PathBytesLimit.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace dk {

// The memory that the results of one command may hold, shared by the lists it
// searches side by side. Lists print in order, so results wait in memory
// until every list before theirs is printed: the list printed next (the
// head) may use the whole budget, while a list further back pauses its
// search once the lists together hold half of it, until its turn comes. So
// the budget does not grow with the number of lists searched at once, and
// the head always has half of it at least.
class ResultBudget {
public:
    explicit ResultBudget(std::size_t bytes = DefaultPathBytesLimit()) : bytes_(bytes) {}

    // List `item` would hold `more` bytes more: true when they are granted,
    // perhaps after a wait for its turn; false when they do not fit.
    bool Take(std::size_t item, std::size_t more);
    // Bytes taken before, no longer held.
    void Give(std::size_t bytes);
    // `item` is the list printed next.
    void SetHead(std::size_t item);

private:
    std::mutex mutex_;
    std::condition_variable turn_;
    const std::size_t bytes_;
    std::size_t held_ = 0;
    std::size_t head_ = 0;
};

} // namespace dk

namespace dk {

// What one list holds of a ResultBudget, given back when it goes.
class BudgetHold {
public:
    BudgetHold(ResultBudget& budget, std::size_t item) : budget_(&budget), item_(item) {}
    BudgetHold(BudgetHold&& other) noexcept
        : budget_(other.budget_), item_(other.item_), bytes_(other.bytes_) {
        other.bytes_ = 0;
    }
    BudgetHold& operator=(BudgetHold&&) = delete;
    ~BudgetHold() { Release(); }

    // As ResultBudget::Take for this list.
    bool Take(std::size_t more);
    void Release();

private:
    ResultBudget* budget_;
    std::size_t item_;
    std::size_t bytes_ = 0;
};

} // namespace dk
