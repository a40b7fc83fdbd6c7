/*
 * One byte count is shared under a mutex. A list other than the head waits for SetHead once its
 * grant would pass half the budget.
 */
#include "catalogue/ResultBudget.h"

namespace dk {

bool ResultBudget::Take(std::size_t item, std::size_t more) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (item != head_ && held_ + more > bytes_ / 2)
        turn_.wait(lock, [&] { return item == head_; });
    // held_ never exceeds bytes_, so this subtraction stays non-negative; with bytes_ 100 and
    // held_ 60, asking 50 fails even for the head.
    if (more > bytes_ - held_)
        return false;
    held_ += more;
    return true;
}

void ResultBudget::Give(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ -= bytes;
}

void ResultBudget::SetHead(std::size_t item) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        head_ = item;
    }
    turn_.notify_all();
}

} // namespace dk

namespace dk {

bool BudgetHold::Take(std::size_t more) {
    if (!budget_->Take(item_, more))
        return false;
    bytes_ += more;
    return true;
}

void BudgetHold::Release() {
    // Gives back everything this list took, so its bytes are never returned twice.
    if (bytes_ != 0)
        budget_->Give(bytes_);
    bytes_ = 0;
}

} // namespace dk
