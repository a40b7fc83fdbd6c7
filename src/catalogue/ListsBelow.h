#pragma once

#include "list/Result.h"

#include <string>
#include <vector>

namespace dk {

// A folder whose entries could not be read: its lists are not among those
// found. `SystemError` lets a window say the reason in its own language.
struct UnreadableFolder {
    std::string Path;
    std::string Reason;
    int SystemError = 0;
};

struct ListsFound {
    std::vector<std::string> Lists;
    std::vector<UnreadableFolder> Unreadable;
};

// The list files (regular files, or links to them, whose names end in ".dk"
// in any letter case) in `folder` and every folder below it, added to
// `found` in byte order of their paths. Links to folders are not followed, so
// a tree that loops still ends. A folder below that cannot be read is passed
// over and added to `found.Unreadable`, in path order; FolderUnreadable,
// naming the folder and the reason, when `folder` itself cannot be read.
enum class ListsBelowCode { Done, FolderUnreadable };
Result<ListsBelowCode> ListsBelow(const std::string& folder, ListsFound& found);

} // namespace dk
