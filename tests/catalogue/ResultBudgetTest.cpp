#include "catalogue/ResultBudget.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace dk {
namespace {

// What waits to be printed is bounded however many lists are searched: a list
// behind the head pauses once the lists together hold half the budget, and
// goes on when its turn comes; the head may fill the budget, never pass it.
TEST(ResultBudget, ListsBehindTheHeadWaitForTheirTurnAndNothingPassesTheBudget) {
    ResultBudget budget(1000);
    EXPECT_TRUE(budget.Take(1, 400)) << "behind the head, below half: at once";

    std::atomic<bool> granted = false;
    std::thread behind([&] { granted = budget.Take(1, 200); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(granted) << "past half while list 0 is printed next: it waits";

    EXPECT_TRUE(budget.Take(0, 600)) << "the head takes the rest";
    EXPECT_FALSE(budget.Take(0, 1)) << "and no more";
    budget.Give(600); // list 0 printed
    budget.SetHead(1);
    behind.join();
    EXPECT_TRUE(granted);
    EXPECT_FALSE(budget.Take(1, 401)) << "its own turn does not pass the budget either";
    EXPECT_TRUE(budget.Take(1, 400));
}

} // namespace
} // namespace dk
