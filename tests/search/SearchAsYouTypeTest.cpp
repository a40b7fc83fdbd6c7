/*
 * Tests SearchAsYouType, which runs a query over several lists on worker threads and reports each
 * numbered search through a Done callback. Answers gathers those callbacks under a mutex so a test
 * can block until a given search number has been answered. Each answer is compared with what
 * searching every list alone gives, in the engine's promised order. The tests cover several worker
 * counts, empty inputs, dropping of superseded keystrokes, and a Stop after which no worker reads
 * lists that are then freed.
 */
#include "search/SearchAsYouType.h"
#include "QueryCases.h"
#include "SearchedOneByOne.h"
#include "Synthetic.h"
#include "TestSupport.h"
#include "browse/ListFolder.h"
#include "search/Search.h"

#include <algorithm>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <mutex>

namespace dk {
namespace {

using Hits = SearchAsYouType::Hits;

// Every answer a search engine gave, by search number, for a test to wait on.
class Answers {
public:
    // The callback may run on a worker thread. It stores the hits under the lock, fails the test
    // if the engine ran out of memory or if a search number is answered twice, and wakes every
    // waiter.
    SearchAsYouType::Done Catch() {
        return [this](std::uint64_t number, Hits hits, bool outOfMemory) {
            std::lock_guard lock(mutex_);
            EXPECT_FALSE(outOfMemory);
            EXPECT_EQ(answers_.count(number), 0u) << "search " << number << " answered twice";
            answers_[number] = std::move(hits);
            arrived_.notify_all();
        };
    }
    // Blocks until this number's answer is stored. A search that is never answered makes this wait
    // forever, so tests wait only on searches that must be answered.
    Hits WaitFor(std::uint64_t number) {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [&] { return answers_.count(number) != 0; });
        return answers_[number];
    }
    // The map is keyed by search number, so the numbers come out in ascending order.
    std::vector<std::uint64_t> Numbers() {
        std::lock_guard lock(mutex_);
        std::vector<std::uint64_t> numbers;
        for (const auto& [number, hits] : answers_)
            numbers.push_back(number);
        return numbers;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::map<std::uint64_t, Hits> answers_;
};

// Writes a synthetic list of the given record count in Windows-1251 into memory and loads it. A
// failed write fails the test.
std::unique_ptr<ListDocument> SyntheticList(std::uint64_t records, std::uint32_t seed) {
    mkdk::SyntheticShape shape;
    shape.records = records;
    shape.fanout = 30;
    shape.depth = 8;
    shape.folderShare = 0.2;
    shape.seed = seed;
    shape.producerShaped = true;
    MemoryOutput out;
    std::string error;
    EXPECT_TRUE(mkdk::WriteSynthetic(shape, test::Cp1251(), out, &error)) << error;
    return test::Load(out.Bytes);
}

// Encodes the UTF-8 text and parses it. Any problem fails the test, and the mask "*" is returned
// instead so the caller still has a query to run.
SearchQuery Read(const std::string& utf8) {
    ParsedQuery parsed = ParseSearchQuery(test::Enc(utf8), test::Cp1251().UpperTable());
    EXPECT_TRUE(parsed.Problems.empty()) << utf8;
    return parsed.Query.value_or(SearchQuery::OfMask("*", test::Cp1251().UpperTable()));
}

// What searching each list alone finds, in the order the engine promises.
Hits SearchedOneByOne(const std::vector<ListDocument*>& lists, const SearchQuery& query) {
    // A missing reference result fails the test and is then compared as no hits.
    std::optional<Hits> found = test::SearchedOneByOne(lists, query);
    EXPECT_TRUE(found);
    return found.value_or(Hits{});
}

TEST(SearchAsYouType, SeveralListsFindWhatEachListsOwnSearchFinds) {
    // Odd kinds and a file holding records, big lists that part into several
    // stretches, the shared query list, a list of nothing but its root.
    std::vector<std::unique_ptr<ListDocument>> owned;
    owned.push_back(test::LoadDescription(test::QueryList));
    // 3·LeastStretch + 17 records give several stretches plus a remainder that fills no whole one.
    owned.push_back(SyntheticList(3 * SearchAsYouType::LeastStretch + 17, 1));
    owned.push_back(test::LoadDescription(R"(root "D:\Docs"
F mydocs.txt
D Docs
  F Docs.txt
X docs.odd
F weird.docs
  F inside.docs
  D docs.inside
)"));
    owned.push_back(test::LoadDescription("root \"E:\\\"\n"));
    // A list smaller than one LeastStretch.
    owned.push_back(SyntheticList(SearchAsYouType::LeastStretch / 2, 2));
    // The folders a listing put first stay in record order here.
    ShownList shown;
    ListFolder(shown, *owned[0]->Root(), *owned[0]->Root(), "C:\\");
    std::vector<ListDocument*> lists;
    for (const auto& list : owned)
        lists.push_back(list.get());

    std::vector<std::string> queries = {"docs",     "o",           "report",     "отчёт",
                                        "ext:txt",  "size:>1M",    "folder: о",  "zzq",
                                        "doc_ 1 2", "mark:none p", "ext:pdf;jpg"};
    for (const test::QueryCase& c : test::QueryCases())
        queries.push_back(c.query);
    // Each worker count gets a fresh engine. Every query is waited on before the next starts, so
    // none is superseded and each must be answered.
    for (const unsigned threads : {1u, 2u, 3u}) {
        SearchAsYouType engine(threads);
        Answers answers;
        for (const std::string& typed : queries) {
            const std::uint64_t number = engine.Start(lists, Read(typed), answers.Catch());
            EXPECT_EQ(answers.WaitFor(number), SearchedOneByOne(lists, Read(typed)))
                << typed << " with " << threads << " workers";
        }
    }
}

TEST(SearchAsYouType, NoListsOrEmptyListsAnswerWithNoHits) {
    const auto rootOnly = test::LoadDescription("root \"C:\\\"\n");
    // A document made from an empty RecordStore, with no records at all.
    ListDocument noRecords("", std::make_unique<RecordStore>());
    const std::vector<std::vector<ListDocument*>> cases = {
        {}, {&noRecords}, {rootOnly.get()}, {rootOnly.get(), &noRecords, rootOnly.get()}};
    SearchAsYouType engine(2);
    Answers answers;
    for (const auto& lists : cases) {
        const std::uint64_t number = engine.Start(lists, Read("c"), answers.Catch());
        EXPECT_TRUE(answers.WaitFor(number).empty()) << lists.size() << " lists";
    }
}

TEST(SearchAsYouType, OnlyTheNewestOfSeveralKeystrokesIsAnswered) {
    const auto list = test::LoadDescription(test::SampleTree);
    const std::vector<ListDocument*> lists = {list.get()};
    // The only worker is held inside the answer of a first search, so the
    // searches started meanwhile queue up behind it and all but the last
    // are dropped before they begin.
    SearchAsYouType engine(1);
    std::promise<void> held, release;
    std::shared_future<void> released = release.get_future().share();
    // This callback signals that the single worker is inside it, then blocks until released,
    // keeping that worker busy.
    engine.Start(lists, Read("txt"), [&](std::uint64_t, Hits, bool) {
        held.set_value();
        released.wait();
    });
    // Once this wait returns, a, b and c are surely started while the worker is still held.
    held.get_future().wait();

    Answers answers;
    const std::uint64_t a = engine.Start(lists, Read("a"), answers.Catch());
    const std::uint64_t b = engine.Start(lists, Read("b"), answers.Catch());
    const std::uint64_t c = engine.Start(lists, Read("c"), answers.Catch());
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    release.set_value();
    EXPECT_EQ(answers.WaitFor(c), SearchedOneByOne(lists, Read("c")));
    // Stopping before the check leaves no worker that could still answer a or b afterwards. The
    // first search's callback is not Catch, so it never shows up in Numbers.
    engine.Stop();
    EXPECT_EQ(answers.Numbers(), std::vector<std::uint64_t>{c});
}

TEST(SearchAsYouType, AfterStopNoWorkerReadsTheListsAndNoAnswerComes) {
    // Under the address sanitizer a worker still reading would touch freed
    // memory: the lists go right after Stop returns.
    SearchAsYouType engine(2);
    Answers answers;
    std::vector<std::uint64_t> answeredAtStop;
    for (std::uint32_t round = 0; round < 3; ++round) {
        // Each round starts with exactly the answers seen at the previous Stop, so no stopped
        // search is answered later, even while new lists are being built.
        EXPECT_EQ(answers.Numbers(), answeredAtStop);
        std::vector<std::unique_ptr<ListDocument>> owned;
        std::vector<ListDocument*> lists;
        for (std::uint32_t i = 0; i < 3; ++i) {
            // Seeds round·3 + i + 1 run from 1 to 9, one per list over the three rounds.
            owned.push_back(SyntheticList(4 * SearchAsYouType::LeastStretch, round * 3 + i + 1));
            lists.push_back(owned.back().get());
        }
        // The three keystrokes are started without waiting. How many are answered before Stop is
        // left open; only the later check pins it down.
        for (const char* typed : {"d", "do", "doc"})
            engine.Start(lists, Read(typed), answers.Catch());
        engine.Stop();
        answeredAtStop = answers.Numbers();
        // The lists are freed at once after Stop returns.
        owned.clear();
    }
    // A search after Stop is answered as usual.
    const auto list = test::LoadDescription(test::SampleTree);
    // A stopped engine takes new searches.
    const std::uint64_t last = engine.Start({list.get()}, Read("txt"), answers.Catch());
    EXPECT_EQ(answers.WaitFor(last), SearchedOneByOne({list.get()}, Read("txt")));
    answeredAtStop.push_back(last);
    EXPECT_EQ(answers.Numbers(), answeredAtStop);
}

} // namespace
} // namespace dk
