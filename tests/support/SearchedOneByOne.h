#pragma once

// What the Find command's search finds in each list alone, put in the order
// the search as you type promises: every list's folders, then every list's
// other hits, each list's in record order. The reference its tests and its
// fuzzer hold it to; no GoogleTest here, so the fuzzers can use it too.
#include "browse/PathList.h"
#include "list/ListDocument.h"
#include "search/Search.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace dk::test {

// Nothing when a list's search did not complete.
inline std::optional<std::vector<ListNode*>>
SearchedOneByOne(const std::vector<ListDocument*>& lists, const SearchQuery& query) {
    std::vector<ListNode*> folders, others;
    for (ListDocument* list : lists) {
        PathList paths;
        std::vector<ListNode*> found;
        if (!CollectMatches(*list->Root(), query, "", paths, found, SIZE_MAX).Done())
            return std::nullopt;
        std::sort(found.begin(), found.end(), [&](const ListNode* a, const ListNode* b) {
            return list->IndexOf(*a) < list->IndexOf(*b);
        });
        for (ListNode* node : found)
            (node->Record->IsFolder() ? folders : others).push_back(node);
    }
    folders.insert(folders.end(), others.begin(), others.end());
    return folders;
}

} // namespace dk::test
