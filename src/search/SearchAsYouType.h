#pragma once

#include "list/ListDocument.h"
#include "list/ListNode.h"
#include "search/SearchQuery.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace dk {

// The search that runs again on every keystroke, over every open list at
// once. Each keystroke's search replaces the one before it, which is dropped
// rather than waited for: a user who types on wants only the newest answer.
// The work is split into stretches of records, spread over workers that
// live as long as the object, so a keystroke costs no thread.
//
// Results are bare nodes, not paths: building a path for each of millions of
// hits would cost more than the search; a view spells out only the rows it
// shows.
class SearchAsYouType {
public:
    using Hits = std::vector<ListNode*>;
    // Runs on a worker thread; it must not throw, nor wait for the thread
    // that calls Stop, which waits for it. When memory ran out, `hits` is
    // empty and `outOfMemory` set: part of the hits would read as all.
    using Done = std::function<void(std::uint64_t number, Hits hits, bool outOfMemory)>;

    explicit SearchAsYouType(unsigned threads = std::thread::hardware_concurrency());
    ~SearchAsYouType(); // stops any search and joins the workers
    SearchAsYouType(const SearchAsYouType&) = delete;
    SearchAsYouType& operator=(const SearchAsYouType&) = delete;

    // Starts testing every record below each list's root (the root itself
    // is not tested) against `query`, and returns the search's number at
    // once. A search still running is told to stop; its `done` is never
    // called. When this search finishes before a newer Start or a Stop,
    // `done` gets its number and its hits: found folders first, then every
    // other hit; within each, the lists in the order given and each list's
    // records in their order in the list (ListDocument::Node). A `done`
    // already under way when a newer search starts may still arrive, so
    // the caller keeps only the number it started last. The lists, and the
    // code page table the query was read with, stay until the search is
    // answered or stopped.
    std::uint64_t Start(std::vector<ListDocument*> lists, SearchQuery query, Done done);

    // Stops a running search, whose `done` is never called, and returns once
    // no worker reads a list or runs a `done` any more: then the lists may
    // change or go. The memory kept for hits goes too.
    void Stop();

    // Records a stretch holds at least, unless its list has fewer: small
    // enough that a hundred lists of different sizes spread evenly over the
    // workers.
    static constexpr std::size_t LeastStretch = 8192;

private:
    struct Search;
    void Work();
    void Run(Search& search);
    void Deliver(Search& search);
    Hits TakeSpare();
    void GiveBack(Hits& hits);

    // Hit vectors of earlier searches, emptied, kept for their memory: a
    // keystroke that finds millions would otherwise grow its vectors afresh
    // and pay for every new page. Stop gives the memory back.
    std::mutex spareMutex_;
    std::vector<Hits> spare_;

    std::mutex mutex_;
    std::condition_variable wake_; // a search to work on, or the end
    std::condition_variable idle_; // no worker is inside a search
    std::shared_ptr<Search> current_;
    std::uint64_t started_ = 0;
    unsigned inside_ = 0; // workers reading lists or delivering
    bool ending_ = false;
    unsigned threads_;
    std::vector<std::thread> workers_;
};

} // namespace dk
