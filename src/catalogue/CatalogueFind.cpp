/*
 * Runs independent jobs on a pool of threads while the calling thread takes their results strictly
 * in item order. Workers claim the next index under the mutex, run work unlocked, store the
 * outcome in its slot and notify. The caller waits on each slot in turn and empties it.
 */
#include "catalogue/CatalogueFind.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace dk {

void RunInOrder(std::size_t count, unsigned workers,
                const std::function<ListOutput(std::size_t)>& work,
                const std::function<void(std::size_t, ListOutput&)>& emit,
                const std::function<void(std::size_t)>& turn) {
    if (workers == 0)
        workers = std::max(1u, std::thread::hardware_concurrency());
    // Never more threads than items; a count of 0 starts none, and both loops are skipped.
    workers = static_cast<unsigned>(std::min<std::size_t>(workers, count));
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<std::optional<ListOutput>> outcomes(count);
    std::size_t next = 0;
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; ++i)
        threads.emplace_back([&] {
            for (;;) {
                std::size_t item;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (next == count)
                        return;
                    // Claiming under the lock gives each item to exactly one worker.
                    item = next++;
                }
                ListOutput outcome = work(item);
                std::lock_guard<std::mutex> lock(mutex);
                outcomes[item] = std::move(outcome);
                // notify_one suffices because only the calling thread waits on finished.
                finished.notify_one();
            }
        });
    for (std::size_t item = 0; item < count; ++item) {
        if (turn)
            turn(item);
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [&] { return outcomes[item].has_value(); });
        ListOutput outcome = std::move(*outcomes[item]);
        // Emptying the slot frees the outcome, so memory holds only outcomes waiting for an
        // earlier item.
        outcomes[item].reset();
        // Unlocked before emit so workers can keep storing outcomes while emit runs.
        lock.unlock();
        emit(item, outcome);
    }
    // By now every item was claimed, so each worker has seen next == count and returns.
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace dk
