#include "catalogue/CatalogueFind.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

namespace fs = std::filesystem;

namespace dk {

Result<FindListsCode> ListFilesUnder(const std::string& folder, std::vector<std::string>& lists,
                                     std::vector<std::string>& unreadable) {
    std::error_code failure;
    fs::directory_iterator top(folder, failure);
    if (failure)
        return Result<FindListsCode>::Failed(FindListsCode::FolderUnreadable,
                                             folder + ": " + failure.message());
    // Folder by folder from an explicit stack: a deep tree costs heap, and a
    // folder that cannot be read is named instead of passed over in silence.
    std::vector<fs::directory_iterator> pending;
    pending.push_back(std::move(top));
    while (!pending.empty()) {
        fs::directory_iterator& it = pending.back();
        if (it == fs::directory_iterator()) {
            pending.pop_back();
            continue;
        }
        const fs::directory_entry entry = *it;
        it.increment(failure);
        if (failure) {
            unreadable.push_back(entry.path().parent_path().string() + ": " + failure.message());
            pending.pop_back();
            failure.clear();
        }
        std::error_code typeFailure;
        // Links to folders are not followed: a list tree may loop.
        if (entry.is_directory(typeFailure) && !entry.is_symlink(typeFailure)) {
            fs::directory_iterator below(entry.path(), failure);
            if (failure) {
                unreadable.push_back(entry.path().string() + ": " + failure.message());
                failure.clear();
            } else {
                pending.push_back(std::move(below));
            }
            continue;
        }
        const std::string name = entry.path().filename().string();
        if (name.size() < 4 || name[name.size() - 3] != '.')
            continue;
        const char d = name[name.size() - 2], k = name[name.size() - 1];
        if ((d != 'd' && d != 'D') || (k != 'k' && k != 'K'))
            continue;
        if (entry.is_regular_file(typeFailure))
            lists.push_back(entry.path().string());
    }
    std::sort(lists.begin(), lists.end());
    std::sort(unreadable.begin(), unreadable.end());
    return {};
}

void RunInOrder(std::size_t count, unsigned workers,
                const std::function<ListOutput(std::size_t)>& work,
                const std::function<void(std::size_t, ListOutput&)>& emit,
                const std::function<void(std::size_t)>& turn) {
    if (workers == 0)
        workers = std::max(1u, std::thread::hardware_concurrency());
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
                    item = next++;
                }
                ListOutput outcome = work(item);
                std::lock_guard<std::mutex> lock(mutex);
                outcomes[item] = std::move(outcome);
                finished.notify_one();
            }
        });
    for (std::size_t item = 0; item < count; ++item) {
        if (turn)
            turn(item);
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [&] { return outcomes[item].has_value(); });
        ListOutput outcome = std::move(*outcomes[item]);
        outcomes[item].reset();
        lock.unlock();
        emit(item, outcome);
    }
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace dk
