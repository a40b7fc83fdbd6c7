#include "search/SearchAsYouType.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <stdexcept>
#include <utility>

namespace dk {

namespace {

// Records tested between two looks at the stop flag: a dropped search gives
// its worker back within a fraction of a millisecond.
constexpr std::size_t StopCheck = 4096;

// Stretches a worker should get of a search, on average: enough that the
// last ones even out lists of very different sizes.
constexpr std::size_t StretchesPerWorker = 16;

} // namespace

struct SearchAsYouType::Search {
    // Records [First, End) of one list.
    struct Stretch {
        ListDocument* List;
        std::size_t First;
        std::size_t End;
    };
    // What one stretch found, kept apart so the hits come out in list order
    // whichever worker finished first.
    struct Found {
        Hits Folders;
        Hits Others;
    };

    Search(SearchAsYouType& engine, SearchQuery q, Done d)
        : Engine(engine), Query(std::move(q)), OnDone(std::move(d)) {}
    ~Search() {
        for (Found& found : Results) {
            Engine.GiveBack(found.Folders);
            Engine.GiveBack(found.Others);
        }
    }

    SearchAsYouType& Engine;

    std::uint64_t Number = 0;
    const SearchQuery Query;
    const Done OnDone;
    std::vector<Stretch> Stretches;
    std::vector<Found> Results;
    std::atomic<std::size_t> Next{0}; // the first stretch no worker took
    std::atomic<std::size_t> Left{0}; // stretches not yet finished
    std::atomic<bool> Stopped{false};
    std::atomic<bool> OutOfMemory{false};
};

namespace {

// Tests the stretch's records with `fits`, putting the hits in `found`;
// false when the search was stopped on the way.
template <class Stretch, class Found, class Fits>
bool Scan(const Stretch& stretch, Found& found, const std::atomic<bool>& stopped, Fits fits) {
    if (stretch.First == stretch.End)
        return true; // a search of no records has no list to look at
    RecordStore& store = stretch.List->Store();
    for (std::size_t at = stretch.First; at < stretch.End;) {
        std::span<ListNode> nodes = store.NodesFrom(at);
        nodes = nodes.first(std::min({nodes.size(), stretch.End - at, StopCheck}));
        for (ListNode& node : nodes)
            if (fits(store, node.Record))
                (node.Record.IsFolder() ? found.Folders : found.Others).push_back(&node);
        at += nodes.size();
        if (stopped.load(std::memory_order_relaxed))
            return false;
    }
    return true;
}

} // namespace

SearchAsYouType::SearchAsYouType(unsigned threads) : threads_(std::max(threads, 1u)) {
    workers_.reserve(threads_);
    for (unsigned i = 0; i < threads_; ++i)
        workers_.emplace_back([this] { Work(); });
}

SearchAsYouType::~SearchAsYouType() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
        if (current_)
            current_->Stopped = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

std::uint64_t SearchAsYouType::Start(std::vector<ListDocument*> lists, SearchQuery query,
                                     Done done) {
    auto search = std::make_shared<Search>(*this, std::move(query), std::move(done));
    std::size_t total = 0;
    for (const ListDocument* list : lists)
        if (list && list->NodeCount() > 1)
            total += list->NodeCount() - 1;
    const std::size_t stretchLength =
        std::max(LeastStretch,
                 (total + threads_ * StretchesPerWorker - 1) / (threads_ * StretchesPerWorker));
    for (ListDocument* list : lists) {
        if (!list || list->NodeCount() <= 1)
            continue;
        // Node 0 is the root, which is not tested.
        const std::size_t records = list->NodeCount() - 1;
        const std::size_t pieces = (records + stretchLength - 1) / stretchLength;
        for (std::size_t piece = 0; piece < pieces; ++piece)
            search->Stretches.push_back(
                {list, 1 + records * piece / pieces, 1 + records * (piece + 1) / pieces});
    }
    // Even a search of nothing is answered, from a worker as every other.
    if (search->Stretches.empty())
        search->Stretches.push_back({nullptr, 0, 0});
    search->Results.resize(search->Stretches.size());
    search->Left = search->Stretches.size();

    std::shared_ptr<Search> dropped;
    std::uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        number = search->Number = ++started_;
        if (current_)
            current_->Stopped = true;
        dropped = std::exchange(current_, std::move(search));
    }
    wake_.notify_all();
    return number;
}

void SearchAsYouType::Stop() {
    std::shared_ptr<Search> dropped;
    {
        std::unique_lock lock(mutex_);
        if (current_)
            current_->Stopped = true;
        dropped = std::move(current_);
        idle_.wait(lock, [this] { return inside_ == 0; });
    }
    dropped.reset(); // which gives its vectors back, to go with the rest
    std::lock_guard lock(spareMutex_);
    spare_ = {};
}

SearchAsYouType::Hits SearchAsYouType::TakeSpare() {
    std::lock_guard lock(spareMutex_);
    if (spare_.empty())
        return {};
    Hits hits = std::move(spare_.back());
    spare_.pop_back();
    return hits;
}

void SearchAsYouType::GiveBack(Hits& hits) {
    if (hits.capacity() == 0)
        return;
    hits.clear();
    std::lock_guard lock(spareMutex_);
    try {
        spare_.push_back(std::move(hits));
    } catch (const std::bad_alloc&) {
        hits = {}; // not worth keeping at that price
    }
}

void SearchAsYouType::Work() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] {
            return ending_ || (current_ && !current_->Stopped &&
                               current_->Next.load() < current_->Stretches.size());
        });
        if (ending_)
            return;
        std::shared_ptr<Search> search = current_;
        ++inside_;
        lock.unlock();
        Run(*search);
        // What a dropped search found so far goes with its last holder,
        // outside the lock.
        search.reset();
        lock.lock();
        if (--inside_ == 0)
            idle_.notify_all();
    }
}

void SearchAsYouType::Run(Search& search) {
    const NameMask* nameAlone = search.Query.OnlyName();
    while (!search.Stopped.load(std::memory_order_relaxed)) {
        const std::size_t index = search.Next.fetch_add(1);
        if (index >= search.Stretches.size())
            return;
        const Search::Stretch& stretch = search.Stretches[index];
        Search::Found& found = search.Results[index];
        found.Folders = TakeSpare();
        found.Others = TakeSpare();
        try {
            const bool whole = nameAlone
                                   ? Scan(stretch, found, search.Stopped,
                                          [&](const RecordStore& store, const NodeRecord& record) {
                                              return nameAlone->Matches(store.Name(record));
                                          })
                                   : Scan(stretch, found, search.Stopped,
                                          [&](const RecordStore&, const NodeRecord& record) {
                                              return search.Query.Matches(record);
                                          });
            if (!whole)
                return;
        } catch (const std::bad_alloc&) {
            search.OutOfMemory = true;
            found = {};
        }
        if (search.Left.fetch_sub(1) == 1)
            Deliver(search);
    }
}

void SearchAsYouType::Deliver(Search& search) {
    Hits hits;
    if (!search.OutOfMemory) {
        std::size_t total = 0;
        for (const Search::Found& found : search.Results)
            total += found.Folders.size() + found.Others.size();
        try {
            hits.reserve(total);
            for (Search::Found& found : search.Results) {
                hits.insert(hits.end(), found.Folders.begin(), found.Folders.end());
                GiveBack(found.Folders);
            }
            for (Search::Found& found : search.Results) {
                hits.insert(hits.end(), found.Others.begin(), found.Others.end());
                GiveBack(found.Others);
            }
        } catch (const std::bad_alloc&) {
            search.OutOfMemory = true;
            hits = {};
        }
    }
    // Start and Stop set the flag under the lock, so a search is either
    // dropped before this point or answered.
    {
        std::lock_guard lock(mutex_);
        if (search.Stopped)
            return;
    }
    search.OnDone(search.Number, std::move(hits), search.OutOfMemory);
}

} // namespace dk
