#pragma once

#include "list/Result.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace dk {

// The list files (names ending in ".dk", any letter case) in `folder` and
// every folder below it, in byte order of their paths. Links to folders are
// not followed. A folder below that cannot be read is passed over and named
// in `unreadable` with the reason, in path order; FolderUnreadable, naming
// the folder and the reason, when `folder` itself cannot be read.
enum class FindListsCode { Done, FolderUnreadable };
Result<FindListsCode> ListFilesUnder(const std::string& folder, std::vector<std::string>& lists,
                                     std::vector<std::string>& unreadable);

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
