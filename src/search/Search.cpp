#include "search/Search.h"

#include "browse/FoldersFirst.h"
#include "browse/ShowSearchResults.h"
#include "list/VectorRegisters.h"

#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>

namespace dk {

std::string SearchBaseOf(std::string_view rootName) {
    if (!rootName.empty() && rootName.back() == '\\')
        rootName.remove_suffix(1);
    return std::string(rootName);
}

namespace {

// Nodes lie in the list's order, and so do their names in the text pool, and
// so does this walk (a listing reorders siblings, but each subtree stays
// together): asking for the node some places ahead keeps several memory reads
// going while names are tested.
constexpr std::size_t PrefetchAhead = 16;

void PrefetchRecordAhead(const ListNode* node) {
#if defined(__GNUC__)
    // A prefetch never faults, so running past the last node is harmless.
    const auto ahead = reinterpret_cast<std::uintptr_t>(node) + PrefetchAhead * sizeof(ListNode);
    // A node reaches into the next cache line.
    __builtin_prefetch(reinterpret_cast<const void*>(ahead));
    __builtin_prefetch(reinterpret_cast<const void*>(ahead + 63));
#else
    (void)node;
#endif
}

} // namespace

Result<SearchCode> CollectMatches(ListNode& node, const SearchQuery& query, std::string_view path,
                                  PathList& paths, std::vector<ListNode*>& results,
                                  std::size_t pathBytesLimit) {
    // One frame per folder on the way down: which child comes next, and how
    // long the path of the folder is, so the path buffer is cut back to it
    // instead of being built again for every entry.
    struct Frame {
        const ListNode* folder;
        std::size_t next;
        std::size_t pathLength;
    };
    try {
        std::vector<Frame> frames;
        std::string current(path);
        std::size_t pathBytes = 0;
        frames.push_back({&node, 0, current.size()});
        while (!frames.empty()) {
            Frame& frame = frames.back();
            if (frame.next == frame.folder->Children.size()) {
                frames.pop_back();
                continue;
            }
            ListNode* entry = frame.folder->Children[frame.next++];
            PrefetchRecordAhead(entry);
            current.resize(frame.pathLength);
            current += '\\';
            current += entry->Record->Name();
            if (query.Matches(*entry->Record)) {
                // PathList keeps 32-bit lengths; no real path comes near that.
                pathBytes += current.size();
                if (pathBytes > pathBytesLimit || current.size() > UINT32_MAX)
                    return Result<SearchCode>::Failed(SearchCode::PathsTooLong);
                results.push_back(entry);
                paths.push_back(current);
            }
            if (!entry->Children.empty())
                frames.push_back({entry, 0, current.size()});
        }
    } catch (const std::bad_alloc&) {
        return Result<SearchCode>::Failed(SearchCode::OutOfMemory);
    } catch (const std::length_error&) {
        return Result<SearchCode>::Failed(SearchCode::OutOfMemory);
    }
    return {};
}

Result<SearchCode> RunSearch(BrowseState& browse, OpenList& list, std::string typedMask,
                             std::size_t pathBytesLimit) {
    if (!list.Root() || !MaskStartsSearch(typedMask))
        return Result<SearchCode>::Failed(SearchCode::NotRun);
    browse.Search.SearchMask = typedMask;
    NormaliseMask(browse.Search.SearchMask);
    return RunSearch(browse, list,
                     SearchQuery::OfMask(std::move(typedMask), list.Codec().UpperTable()),
                     pathBytesLimit);
}

Result<SearchCode> RunSearch(BrowseState& browse, OpenList& list, const SearchQuery& query,
                             std::size_t pathBytesLimit) {
    ListNode* root = list.Root();
    if (!root)
        return Result<SearchCode>::Failed(SearchCode::NotRun);

    ShownList& shown = browse.Shown;
    SearchState& search = browse.Search;
    shown.SearchMode = true;
    shown.HasParentRow = false;
    // The rows may still be the last results; they go before those do.
    shown.CurrentEntries = {};
    shown.RowOrder.clear();
    shown.ResultPaths = nullptr;
    shown.Hits = nullptr;
    search.SearchResults.clear();
    search.ResultPaths.clear();
    search.FromField = false;
    search.FieldPaths.Clear();

    const std::string base = SearchBaseOf(root->Record->Name());

    // The busy window has just been drawn on this thread.
    ClearVectorUpperHalves();
    const Result<SearchCode> found = CollectMatches(*root, query, base, search.ResultPaths,
                                                    search.SearchResults, pathBytesLimit);
    if (!found.Done()) {
        // Part of the results would read as all of them; give the memory back.
        search.SearchResults = {};
        search.ResultPaths = PathList{};
    }

    // Folders first, each exchange made in both lists so they stay parallel;
    // unlike a folder listing this never reorders a folder's own Children.
    std::vector<ListNode*>& results = search.SearchResults;
    FoldersFirstPass(
        results.size(), [&](std::size_t i) { return results[i]->Record->Kind(); },
        [&](std::size_t i, std::size_t j) {
            std::swap(results[i], results[j]);
            search.ResultPaths.swap(i, j);
        });

    search.SearchBase = base;
    ShowSearchResults(shown, search);
    return found;
}

} // namespace dk
