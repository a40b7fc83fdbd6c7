// A walk over list data must report what a plain walk over the tree the data
// was built from reports: every record in order with its depth and parent,
// and each record's leaving once all below it arrived; however the data is
// cut into pieces, cut short, followed by other bytes, or stopped by the
// walk itself. The tree a ListReader builds from the same pieces must walk
// the same way.
#include "list/RecordWalk.h"
#include "TestSupport.h"
#include "list/ListLoader.h"
#include "list/ParallelDeflate.h"
#include "list/ReadNode.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace dk {
namespace {

constexpr std::size_t None = SIZE_MAX;

// One call of a walk, written out so a mismatch reads plainly.
std::string Entered(std::uint32_t depth, std::string_view parent, std::string_view name, char kind,
                    const std::uint8_t* size) {
    std::string text = std::to_string(depth) + " " + std::string(parent) + "/" + std::string(name) +
                       " " + kind + " ";
    for (std::size_t i = 0; i < ListRecord::SizeSize; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", size[i]);
        text += hex;
    }
    return text;
}
std::string Left(std::uint32_t depth) {
    return "leave " + std::to_string(depth);
}
bool IsEnter(const std::string& event) {
    return event.rfind("leave", 0) != 0;
}

// Where two lists of calls part; empty when they agree.
std::string Difference(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    const auto [g, w] = std::ranges::mismatch(got, want);
    if (g == got.end() && w == want.end())
        return {};
    return "call " + std::to_string(g - got.begin()) + ": " + (g == got.end() ? "none" : *g) +
           ", expected " + (w == want.end() ? "none" : *w);
}

// The calls a walk of a tree makes, found with an explicit stack: each
// node on the way down, and each once everything below it was reported.
// `children(node)` lists a node's children, `enter(depth, parent, node)`
// describes its entering (parent null for the root).
template <typename Node, typename Children, typename Enter>
std::vector<std::string> PlainWalk(Node root, Children children, Enter enter) {
    struct Frame {
        Node node;
        std::size_t next;
    };
    std::vector<std::string> events{enter(0, nullptr, root)};
    std::vector<Frame> stack{{root, 0}};
    while (!stack.empty()) {
        const Frame top = stack.back();
        const auto& below = children(top.node);
        if (top.next == below.size()) {
            stack.pop_back();
            events.push_back(Left(static_cast<std::uint32_t>(stack.size())));
            continue;
        }
        ++stack.back().next;
        const Node child = below[top.next];
        events.push_back(enter(static_cast<std::uint32_t>(stack.size()), &top.node, child));
        stack.push_back({child, 0});
    }
    return events;
}

std::vector<std::string> PlainWalk(mkdk::ListBuilder& builder) {
    using Id = mkdk::ListBuilder::Id;
    return PlainWalk(
        builder.Root(), [&](Id id) -> const std::vector<Id>& { return builder.ChildrenOf(id); },
        [&](std::uint32_t depth, const Id* parent, Id id) {
            const ListRecord& record = builder.Record(id);
            return Entered(depth, parent ? builder.Record(*parent).Name() : "", record.Name(),
                           record.Kind(), record.SizeBytes());
        });
}

std::vector<std::string> PlainWalk(const ListDocument& document) {
    return PlainWalk(
        document.Root(), [](const ListNode* node) { return node->Children; },
        [](std::uint32_t depth, const ListNode* const* parent, const ListNode* node) {
            return Entered(depth, parent ? (*parent)->Record->Name() : "", node->Record->Name(),
                           node->Record->Kind(), node->Record->SizeBytes().data());
        });
}

// The calls made once the first `records` records arrived: everything
// before the next record's entering.
std::vector<std::string> Upto(const std::vector<std::string>& events, std::size_t records) {
    std::size_t end = 0;
    for (std::size_t entered = 0; end < events.size(); ++end)
        if (IsEnter(events[end]) && entered++ == records)
            break;
    return {events.begin(), events.begin() + static_cast<std::ptrdiff_t>(end)};
}

// Writes down every call, and refuses the record numbered `refuseAt` (from
// 0) as one that does not fit.
class Recording final : public RecordWalk {
public:
    std::vector<std::string> events;
    std::size_t refuseAt = None;

protected:
    bool Enter(const ListRecord& record, std::uint32_t depth) override {
        names_.resize(depth);
        events.push_back(Entered(depth, depth > 0 ? names_[depth - 1] : "", record.Name(),
                                 record.Kind(), record.SizeBytes()));
        names_.emplace_back(record.Name());
        return entered_++ != refuseAt;
    }
    void Leave(std::uint32_t depth) override { events.push_back(Left(depth)); }

private:
    std::vector<std::string> names_; // of the records on the way down
    std::size_t entered_ = 0;
};

std::size_t Pick(std::mt19937& random, std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
}

// Records under random parents, now and then under the one just added so
// chains grow deep; folders, files and other kinds, any of them with
// children; unnamed ones; sizes of any magnitude.
mkdk::ListBuilder RandomTree(std::mt19937& random, std::size_t records) {
    mkdk::ListBuilder builder(Pick(random, 4) == 0 ? "" : "C:\\");
    const std::size_t deepening = Pick(random, 4); // chances in 4 of going under the last one
    for (std::size_t i = 1; i < records; ++i) {
        const std::size_t parent = Pick(random, 4) < deepening ? i - 1 : Pick(random, i);
        const char kinds[] = {'D', 'D', 'F', 'X'};
        const auto id = builder.Add(parent, kinds[Pick(random, 4)],
                                    Pick(random, 8) == 0 ? "" : "n" + std::to_string(i));
        builder.Size(id, (std::uint64_t{random()} << 32 | random()) >> Pick(random, 64));
    }
    return builder;
}

// Cut as an inflater might hand the data over, and anywhere in the header
// or a record, empty pieces included.
std::vector<std::span<const std::uint8_t>> Pieces(std::span<const std::uint8_t> data,
                                                  std::mt19937& random) {
    std::vector<std::span<const std::uint8_t>> pieces;
    const bool whole = Pick(random, 8) == 0;
    while (!data.empty()) {
        const std::size_t sizes[] = {0,
                                     1,
                                     Pick(random, ListRecord::Bytes),
                                     ListRecord::Bytes,
                                     ListRecord::Bytes + 1,
                                     Pick(random, 5 * ListRecord::Bytes)};
        const std::size_t n = whole ? data.size() : std::min(data.size(), sizes[Pick(random, 6)]);
        pieces.push_back(data.first(n));
        data = data.subspan(n);
    }
    return pieces;
}

// The calls of a walk refusing record `refuseAt` once `arrived` records
// arrived, when the whole walk makes `all`.
std::vector<std::string> Expected(const std::vector<std::string>& all, std::size_t arrived,
                                  std::size_t refuseAt) {
    if (refuseAt >= arrived)
        return Upto(all, arrived);
    std::vector<std::string> events = Upto(all, refuseAt);
    events.push_back(all[events.size()]); // told of it, but nothing after
    return events;
}

TEST(RecordWalk, MatchesAPlainWalkOfTheTreeInAnyPieces) {
    std::mt19937 random(20240702);
    for (int round = 0; round < 500; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const std::size_t count = 1 + Pick(random, round % 10 == 0 ? 2000 : 60);
        mkdk::ListBuilder builder = RandomTree(random, count);
        if (Pick(random, 4) == 0)
            builder.Header() = std::string(HeaderBytes, 'H'); // no zero in it
        std::vector<std::uint8_t> data = builder.Data();
        const std::size_t treeBytes = data.size();
        // Whatever follows the tree is not read.
        if (Pick(random, 3) == 0)
            for (std::size_t n = Pick(random, 3 * ListRecord::Bytes); n > 0; --n)
                data.push_back(static_cast<std::uint8_t>(random()));
        const std::size_t cut = Pick(random, 4) == 0 ? Pick(random, treeBytes) : data.size();
        const std::size_t refuseAt = Pick(random, 4) == 0 ? Pick(random, count) : None;
        const auto pieces = Pieces(std::span(data).first(cut), random);
        const std::vector<std::string> all = PlainWalk(builder);

        Recording walk;
        walk.refuseAt = refuseAt;
        bool stopped = false;
        for (const auto piece : pieces) {
            const bool fed = walk.Feed(piece);
            EXPECT_FALSE(stopped && fed) << "a stopped walk takes no more";
            stopped = stopped || !fed;
        }
        const std::size_t arrived =
            cut < HeaderBytes ? 0 : std::min(count, (cut - HeaderBytes) / ListRecord::Bytes);
        const bool refused = refuseAt < arrived;
        ASSERT_EQ(Difference(walk.events, Expected(all, arrived, refuseAt)), "");
        EXPECT_EQ(stopped, refused);
        EXPECT_EQ(walk.OutOfMemory(), refused);
        EXPECT_EQ(walk.HeaderComplete(), cut >= HeaderBytes);
        EXPECT_EQ(walk.TreeComplete(), arrived == count && !refused);
        if (walk.HeaderComplete()) {
            EXPECT_EQ(walk.HeaderText(), builder.Header().substr(0, HeaderBytes));
        }

        if (cut < treeBytes)
            continue;
        ListReader reader(nullptr);
        for (const auto piece : pieces)
            ASSERT_TRUE(reader.Feed(piece));
        std::unique_ptr<ListDocument> document;
        ASSERT_TRUE(reader.Finish(document).Done());
        EXPECT_EQ(document->HeaderText(), builder.Header().substr(0, HeaderBytes));
        ASSERT_EQ(Difference(PlainWalk(*document), all), "")
            << "the tree read from the same pieces";
    }
}

// Through a list file, the walk hears the whole inflated data, across the
// chunks a list is compressed in, on either thread; a walk that stops and
// data that ends early are failed opens.
TEST(RecordWalk, WalkListFeedsTheWalkTheListsData) {
    struct Case {
        const char* what;
        std::size_t records;
        InflateOn where;
        bool cut;
        bool refuse;
    };
    // Enough records for more than one chunk of data.
    const std::size_t many = DeflateStream::ChunkBytes / ListRecord::Bytes + 1000;
    const Case cases[] = {
        {"small, own thread", 50, InflateOn::OwnThread, false, false},
        {"small, calling thread", 50, InflateOn::CallingThread, false, false},
        {"over a chunk, own thread", many, InflateOn::OwnThread, false, false},
        {"over a chunk, calling thread", many, InflateOn::CallingThread, false, false},
        {"ends early", many, InflateOn::OwnThread, true, false},
        {"the walk stops", many, InflateOn::OwnThread, false, true},
        {"the walk stops, calling thread", 50, InflateOn::CallingThread, false, true},
    };
    std::mt19937 random(20240703);
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mkdk::ListBuilder builder = RandomTree(random, c.records);
        std::vector<std::uint8_t> data = builder.Data();
        const std::size_t cut =
            c.cut ? HeaderBytes + Pick(random, data.size() - HeaderBytes) : data.size();
        data.resize(cut);
        const std::string list = dir / "walked.dk";
        std::string error;
        ASSERT_TRUE(mkdk::WriteListFile(data, list, &error)) << error;
        const std::vector<std::string> all = PlainWalk(builder);

        Recording walk;
        walk.refuseAt = c.refuse ? Pick(random, c.records) : None;
        const Result<LoadCode> walked = WalkList(list, walk, c.where);
        const std::size_t arrived = std::min(c.records, (cut - HeaderBytes) / ListRecord::Bytes);
        EXPECT_EQ(walked.Code, c.refuse ? LoadCode::OutOfMemory
                               : c.cut  ? LoadCode::DataTruncated
                                        : LoadCode::Done)
            << walked.Detail;
        EXPECT_EQ(Difference(walk.events, Expected(all, arrived, walk.refuseAt)), "");
    }
}

} // namespace
} // namespace dk
