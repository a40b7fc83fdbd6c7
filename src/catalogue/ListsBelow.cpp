/*
 * Walks `folder` and every folder below it depth first, with one directory iterator per open
 * folder on a stack. Each file whose name ends in ".dk" goes to found.Lists, and each folder that
 * cannot be listed goes to found.Unreadable. Only what this call appended is sorted, so entries
 * already in `found` keep their order.
 */
#include "catalogue/ListsBelow.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace dk {
namespace {

bool HasListSuffix(const std::string& name) {
    // At least one byte must come before ".dk": "a.dk" passes, ".dk" alone does not.
    if (name.size() < 4 || name[name.size() - 3] != '.')
        return false;
    const char d = name[name.size() - 2], k = name[name.size() - 1];
    return (d == 'd' || d == 'D') && (k == 'k' || k == 'K');
}

UnreadableFolder Unreadable(const fs::path& folder, const std::error_code& failure) {
    return {folder.string(), failure.message(), failure.value()};
}

} // namespace

Result<ListsBelowCode> ListsBelow(const std::string& folder, ListsFound& found) {
    std::error_code failure;
    fs::directory_iterator top(folder, failure);
    if (failure)
        return Result<ListsBelowCode>::Failed(ListsBelowCode::FolderUnreadable,
                                              folder + ": " + failure.message(), failure.value());
    const std::size_t firstList = found.Lists.size();
    const std::size_t firstUnreadable = found.Unreadable.size();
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
        // The parent moves past this entry before any child is pushed, so it resumes at its next
        // entry. When stepping fails, the rest of that folder is dropped, but the entry already
        // read is still handled below.
        it.increment(failure);
        if (failure) {
            found.Unreadable.push_back(Unreadable(entry.path().parent_path(), failure));
            pending.pop_back();
            failure.clear();
        }
        std::error_code typeFailure;
        // When an entry's type cannot be read, it counts as neither folder nor file and is
        // skipped.
        if (entry.is_directory(typeFailure) && !entry.is_symlink(typeFailure)) {
            fs::directory_iterator below(entry.path(), failure);
            if (failure) {
                found.Unreadable.push_back(Unreadable(entry.path(), failure));
                failure.clear();
            } else {
                // push_back may move the stored iterators, which is why each pass takes
                // pending.back() afresh instead of keeping `it`.
                pending.push_back(std::move(below));
            }
            continue;
        }
        if (HasListSuffix(entry.path().filename().string()) && entry.is_regular_file(typeFailure))
            found.Lists.push_back(entry.path().string());
    }
    std::sort(found.Lists.begin() + static_cast<std::ptrdiff_t>(firstList), found.Lists.end());
    std::sort(found.Unreadable.begin() + static_cast<std::ptrdiff_t>(firstUnreadable),
              found.Unreadable.end(),
              [](const UnreadableFolder& a, const UnreadableFolder& b) { return a.Path < b.Path; });
    return {};
}

} // namespace dk
