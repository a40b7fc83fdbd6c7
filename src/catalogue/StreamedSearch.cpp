#include "catalogue/StreamedSearch.h"

#include "browse/FoldersFirst.h"
#include "catalogue/PathAllowance.h"
#include "search/Search.h"

#include <cstdint>
#include <new>
#include <utility>

namespace dk {
namespace {

// Keeps the path of the record being read, one length per level on the way
// down, and of each record that fits the query its record and its path.
class MatchWalk final : public RecordWalk {
public:
    MatchWalk(const SearchQuery& query, StreamedMatches& found) : query_(query), found_(found) {}

    // The entries right below the root, with where their matches start in
    // the rows.
    struct TopEntry {
        char kind;
        std::size_t firstRow;
    };

    const std::string& Base() const { return base_; }
    const std::vector<TopEntry>& TopEntries() const { return topEntries_; }

private:
    bool Enter(const ListRecord& record, std::uint32_t depth) override {
        ++found_.RecordsRead;
        const std::string_view name = record.Name();
        if (depth == 0) {
            // The root is not tested, as in the window.
            base_ = SearchBaseOf(name);
            path_ = base_;
            lengths_.assign(1, path_.size());
            return true;
        }
        path_.resize(lengths_[depth - 1]);
        path_ += '\\';
        path_ += name;
        lengths_.resize(depth);
        lengths_.push_back(path_.size());
        if (depth == 1)
            topEntries_.push_back({record.Kind(), found_.Rows.size()});
        if (!query_.Matches(record))
            return true;
        // Measured before anything is kept: a chain's paths stop the search
        // as soon as they pass what a list of the records read may spell out.
        found_.PathBytes += path_.size();
        if (found_.PathBytes > PathBytesAllowed(found_.RecordsRead) || path_.size() > UINT32_MAX) {
            found_.PathsTooLong = true;
            return false;
        }
        // A node, its name and the path, and their places in the lists.
        if (!found_.Held.Take(path_.size() + name.size() + 96)) {
            found_.TooLarge = true;
            return false;
        }
        // The store only decodes the matches here; they form no tree. Given
        // their true depth, their Levels agree with it and no record's bytes
        // are kept beside its fields.
        found_.Rows.push_back(&found_.Records->Add(record, nullptr, depth).Record);
        found_.Paths.push_back(path_);
        return true;
    }

    const SearchQuery& query_;
    StreamedMatches& found_;
    std::string base_;
    std::string path_;
    std::vector<std::size_t> lengths_; // of path_ at each level
    std::vector<TopEntry> topEntries_;
};

// Opening a list lists its root folder, which puts the root's folders first
// in the tree before any search walks it; every other folder is walked in the
// list's order. The matches of each entry below the root move as one.
void InRootListingOrder(StreamedMatches& found, const std::vector<MatchWalk::TopEntry>& top) {
    std::vector<std::size_t> order(top.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    FoldersFirstPass(
        order.size(), [&](std::size_t i) { return top[order[i]].kind; },
        [&](std::size_t i, std::size_t j) { std::swap(order[i], order[j]); });
    // The paths' bytes stay where they are; only their places move.
    std::vector<std::size_t> rows;
    rows.reserve(found.Rows.size());
    for (const std::size_t entry : order) {
        const std::size_t end =
            entry + 1 < top.size() ? top[entry + 1].firstRow : found.Rows.size();
        for (std::size_t row = top[entry].firstRow; row < end; ++row)
            rows.push_back(row);
    }
    std::vector<const NodeRecord*> records;
    records.reserve(rows.size());
    for (const std::size_t row : rows)
        records.push_back(found.Rows[row]);
    found.Rows = std::move(records);
    found.Paths.Reorder(rows);
}

} // namespace

StreamedMatches SearchWhileReading(const std::string& listPath, std::string typedMask,
                                   const TextCodec& codec, ResultBudget& budget, std::size_t item) {
    return SearchWhileReading(
        listPath, SearchQuery::OfMask(std::move(typedMask), codec.UpperTable()), budget, item);
}

StreamedMatches SearchWhileReading(const std::string& listPath, const SearchQuery& query,
                                   ResultBudget& budget, std::size_t item) {
    StreamedMatches found(BudgetHold(budget, item));
    found.Records = std::make_unique<RecordStore>();
    MatchWalk walk(query, found);
    found.Read = WalkList(listPath, walk, InflateOn::CallingThread);
    // Part of the results would read as all of them: rows go whole or not at all.
    const auto nothing = [&] {
        found.Rows = {};
        found.Paths = PathList{};
        found.Records.reset();
        found.Held.Release();
        return std::move(found);
    };
    if (found.TooLarge || found.PathsTooLong || !found.Read.Done())
        return nothing();
    try {
        InRootListingOrder(found, walk.TopEntries());
    } catch (const std::bad_alloc&) {
        found.TooLarge = true;
        return nothing();
    }
    FoldersFirstPass(
        found.Rows.size(), [&](std::size_t i) { return found.Rows[i]->Kind(); },
        [&](std::size_t i, std::size_t j) {
            std::swap(found.Rows[i], found.Rows[j]);
            found.Paths.swap(i, j);
        });
    found.CaptionSkip = walk.Base().size() + 1;
    return found;
}

} // namespace dk
