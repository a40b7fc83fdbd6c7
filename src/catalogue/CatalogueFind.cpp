#include "catalogue/CatalogueFind.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

namespace fs = std::filesystem;

namespace dk {

Result<FindListsCode> ListFilesUnder(const std::string& folder, std::vector<std::string>& lists) {
    std::error_code failure;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        failure);
    if (failure)
        return Result<FindListsCode>::Failed(FindListsCode::FolderUnreadable,
                                             folder + ": " + failure.message());
    for (; it != fs::recursive_directory_iterator(); it.increment(failure)) {
        if (failure) {
            failure.clear();
            continue;
        }
        const std::string name = it->path().filename().string();
        if (name.size() < 4 || name[name.size() - 3] != '.')
            continue;
        const char d = name[name.size() - 2], k = name[name.size() - 1];
        if ((d != 'd' && d != 'D') || (k != 'k' && k != 'K'))
            continue;
        std::error_code typeFailure;
        if (it->is_regular_file(typeFailure))
            lists.push_back(it->path().string());
    }
    std::sort(lists.begin(), lists.end());
    return {};
}

void RunInOrder(std::size_t count, unsigned workers,
                const std::function<ListOutput(std::size_t)>& work,
                const std::function<void(std::size_t, ListOutput&)>& emit) {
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
