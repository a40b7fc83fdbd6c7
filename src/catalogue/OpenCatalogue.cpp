#include "catalogue/OpenCatalogue.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

namespace dk {
namespace {

struct OneList {
    std::unique_ptr<CatalogueList> List;
    Result<LoadCode> Outcome;
};

OneList OpenOne(const std::string& path, const TextCodec& codec, InflateOn where) {
    OneList one;
    try {
        one.List = std::make_unique<CatalogueList>();
        one.List->List = std::make_unique<OpenList>(std::make_unique<TextCodec>(codec));
        one.Outcome = one.List->List->Open(path, &one.List->Tree, {}, where);
        if (one.Outcome.Done())
            one.List->Tree.Attach(one.List->List->Records(),
                                  std::filesystem::path(path).filename().string());
        else
            one.List.reset();
    } catch (const std::bad_alloc&) {
        // The folder tree and the bookkeeping around the records allocate
        // outside the reader, which reports running out by itself.
        one.List.reset();
        one.Outcome = Result<LoadCode>::Failed(LoadCode::OutOfMemory, "not enough memory");
    }
    return one;
}

} // namespace

CatalogueOpen OpenCatalogue(const std::vector<std::string>& paths, const TextCodec& codec,
                            ProgressSink* progress) {
    const std::size_t count = paths.size();
    std::vector<std::optional<OneList>> outcomes(count);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Every core busy with a list of its own inflates best on the thread
    // that reads the list; only with cores to spare does an inflating
    // thread of each list's own pay.
    const InflateOn where = count < cores ? InflateOn::OwnThread : InflateOn::CallingThread;

    std::mutex mutex;
    std::condition_variable finished;
    std::size_t next = 0, done = 0;
    bool stop = progress && progress->CancelRequested();
    // Opens the next list not yet started; false once there is none, or the
    // user cancelled.
    const auto openNext = [&] {
        std::size_t item;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stop || next == count)
                return false;
            item = next++;
        }
        OneList one = OpenOne(paths[item], codec, where);
        std::lock_guard<std::mutex> lock(mutex);
        outcomes[item] = std::move(one);
        ++done;
        finished.notify_one();
        return true;
    };

    std::vector<std::thread> workers;
    for (unsigned i = 0; i < std::min<std::size_t>(cores, count); ++i) {
        try {
            workers.emplace_back([&] {
                while (openNext()) {
                }
            });
        } catch (const std::system_error&) {
            break; // fewer workers, or none: the calling thread's turn below
        }
    }

    // Progress and cancel are heard here only, on the caller's thread.
    const auto stepAndAskToStop = [&] {
        if (!progress)
            return false;
        progress->Step();
        return progress->CancelRequested();
    };
    if (workers.empty()) {
        while (openNext())
            if (stepAndAskToStop())
                stop = true;
    } else {
        std::size_t reported = 0;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            finished.wait(
                lock, [&] { return done > reported || (done == next && (stop || next == count)); });
            // Once the user asked to stop, the lists being read are only
            // waited for.
            if (stop) {
                if (done == next)
                    break;
                reported = done;
                continue;
            }
            if (done == reported)
                break;
            const std::size_t steps = done - reported;
            reported = done;
            lock.unlock();
            bool cancel = false;
            for (std::size_t i = 0; i < steps && !cancel; ++i)
                cancel = stepAndAskToStop();
            lock.lock();
            stop = cancel;
        }
        lock.unlock();
        for (std::thread& worker : workers)
            worker.join();
    }

    CatalogueOpen result;
    for (std::size_t item = 0; item < count; ++item) {
        if (!outcomes[item]) {
            result.NotStarted.push_back(paths[item]);
            continue;
        }
        OneList& one = *outcomes[item];
        if (one.List)
            result.Opened.push_back(std::move(one.List));
        else
            result.Failed.push_back({paths[item], std::move(one.Outcome)});
    }
    return result;
}

} // namespace dk
