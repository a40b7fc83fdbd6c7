/*
 * Tests RunInOrder, which runs a work function for each of `count` items on several workers and
 * hands each outcome to a second function in item order. Item 0 is held back until all other items
 * finish, yet the handover order must still be 0 to 5, with each outcome's Out and Failed passed
 * through unchanged.
 */
#include "catalogue/CatalogueFind.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace dk {
namespace {

TEST(CatalogueFind, HandsOutcomesOverInItemOrderWhateverOrderTheyFinishIn) {
    // Item 0 finishes only after every other item has: the later ones wait
    // for it and still come out after it.
    constexpr std::size_t count = 6;
    for (unsigned workers : {1u, 2u, 4u, 16u}) {
        std::mutex mutex;
        std::condition_variable othersDone;
        std::size_t done = 0;
        std::vector<std::size_t> order;
        RunInOrder(
            count, workers,
            [&](std::size_t item) {
                std::unique_lock<std::mutex> lock(mutex);
                // With one worker, item 0 runs alone first and nothing else could finish, so it
                // waits only when other workers exist.
                if (item == 0 && workers > 1)
                    othersDone.wait(lock, [&] { return done == count - 1; });
                ++done;
                othersDone.notify_all();
                return ListOutput{item == 3, "out" + std::to_string(item), ""};
            },
            [&](std::size_t item, ListOutput& outcome) {
                EXPECT_EQ(outcome.Out, "out" + std::to_string(item));
                EXPECT_EQ(outcome.Failed, item == 3);
                order.push_back(item);
            });
        EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5})) << workers << " workers";
    }
    // Zero items, even with zero workers, must never call the handover function.
    bool called = false;
    RunInOrder(
        0, 0, [&](std::size_t) { return ListOutput{}; },
        [&](std::size_t, ListOutput&) { called = true; });
    EXPECT_FALSE(called);
}

} // namespace
} // namespace dk
