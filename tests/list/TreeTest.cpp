/*
 * Tests reading list data into a tree of nodes and writing that tree back out. Most tests build
 * data from a description or a ListBuilder, read it through Read, and then check either the tree
 * or the folders reported to a RecordingSink. Round trips then call Write and compare bytes with
 * the input. Output must equal input except where the root's path is emptied, the header is cut at
 * its first zero, or a mark or comment was set. Further tests cover progress steps and cancelling,
 * and a chain a million folders deep that must load, save and free.
 */
#include "TestSupport.h"
#include "list/ReadNode.h"
#include "list/WriteNode.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace dk {
namespace {

using test::Describe;
using test::Enc;

// Records the folders the reader reports, as (parent handle, record) pairs;
// the root comes as parent -1.
struct RecordingSink : FolderSink {
    // Each folder's handle is its index in this vector, so a parent handle in a later pair points
    // back at the pair of that folder.
    std::vector<std::pair<std::int64_t, std::uint32_t>> folders;
    // Always answers 0, which matches the root's index only because the root is pushed into an
    // empty vector, as on a new sink or after Restart.
    Handle AddRootFolder(std::uint32_t record) override {
        folders.push_back({-1, record});
        return 0;
    }
    // The handle is taken after the push, so it is this pair's own index: the first folder below
    // the root gets 1.
    Handle AddFolder(Handle parent, std::uint32_t record) override {
        folders.push_back({parent, record});
        return static_cast<Handle>(folders.size() - 1);
    }
    // Drops all recorded pairs, so a reader that starts over does not leave pairs from the
    // abandoned pass.
    void Restart() override { folders.clear(); }
};

// With no sink, a test checks only the result code and the tree.
test::ReadTree Read(const std::vector<std::uint8_t>& data, FolderSink* sink = nullptr) {
    return test::ReadWhole(data, sink);
}

// Passes no progress sink. A failed write is reported through EXPECT, and whatever bytes were
// produced are still returned.
std::vector<std::uint8_t> Write(ListDocument& document) {
    MemoryOutput out;
    EXPECT_EQ(WriteListData(document, out, nullptr).Code, WriteCode::Done);
    return out.Bytes;
}

// "weird.bin lci=0" is a file record that declares a child, so InsideAFile hangs below a file.
TEST(ReadNode, BuildsTheTreeAndReportsOnlyFoldersBelowFolders) {
    auto builder = Describe(R"(
D Docs
  F a.txt
  D Old
    F b.doc
F weird.bin lci=0
  D InsideAFile
F c.bin
D Empty
)");
    RecordingSink sink;
    test::ReadTree read = Read(builder.Data(), &sink);
    ASSERT_EQ(read.Code, ReadCode::Done);
    ListDocument& doc = *read.Document;
    // Nine nodes: the root plus the eight described entries, including the one inside the file.
    ASSERT_EQ(doc.NodeCount(), 9u);
    ListNode& root = *doc.Root();
    ASSERT_EQ(root.Children.size(), 4u);
    ListNode& docs = *root.Children[0];
    EXPECT_EQ(docs.Record->Name(), "Docs");
    EXPECT_EQ(docs.Parent, &root);
    ASSERT_EQ(docs.Children.size(), 2u);
    EXPECT_EQ(docs.Children[1]->Children[0]->Record->Name(), "b.doc");
    EXPECT_EQ(docs.Children[1]->Children[0]->Parent, docs.Children[1]);
    // The file's child is kept in the tree...
    ListNode& weird = *root.Children[1];
    ASSERT_EQ(weird.Children.size(), 1u);
    EXPECT_EQ(weird.Children[0]->Record->Name(), "InsideAFile");
    // ...but neither it nor anything below it has a folder-tree node.
    // Records in data order: 0 root, 1 Docs, 2 a.txt, 3 Old, 4 b.doc, 5 weird,
    // 6 InsideAFile, 7 c.bin, 8 Empty.
    const std::vector<std::pair<std::int64_t, std::uint32_t>> expected = {
        {-1, 0}, {0, 1}, {1, 3}, {0, 8}};
    // Old's parent is handle 1, which is Docs' index in sink.folders, and Empty's parent is handle
    // 0, the root. InsideAFile, record 6, is missing because its parent is a file.
    EXPECT_EQ(sink.folders, expected);
}

// Error cases expect a node count of 0, which holds whether the reader returns no document or an
// empty one.
TEST(ReadNode, HeaderAndChildCountEdgeCases) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        ReadCode error;
        std::size_t nodes;
    };
    mkdk::ListBuilder single;
    mkdk::ListBuilder negative;
    negative.File(negative.Root(), "ignored");
    // A file record still follows the root, but the pinned -5 makes the root childless, so that
    // record is read as bytes after the tree.
    negative.PinLastChildIndex(negative.Root(), -5);
    mkdk::ListBuilder tooMany;
    tooMany.File(tooMany.Root(), "only");
    // Five children are declared but only one record follows, so the reader runs out of data.
    tooMany.PinLastChildIndex(tooMany.Root(), 5);
    std::vector<std::uint8_t> trailing = single.Data();
    trailing.insert(trailing.end(), 1000, 0xAB);
    std::vector<std::uint8_t> cutRecord = single.Data();
    // Dropping the last byte leaves the root's record one byte short.
    cutRecord.pop_back();
    // The header takes 256 bytes: 100 bytes end inside it, and exactly 256 bytes leave no root
    // record.
    const Case cases[] = {
        {"root alone", single.Data(), ReadCode::Done, 1},
        {"negative LastChildIndex means no children", negative.Data(), ReadCode::Done, 1},
        {"bytes after the tree are ignored", trailing, ReadCode::Done, 1},
        {"empty data", {}, ReadCode::HeaderTruncated, 0},
        {"data ends inside the header", std::vector<std::uint8_t>(100, 'h'),
         ReadCode::HeaderTruncated, 0},
        {"header only", std::vector<std::uint8_t>(256, 'h'), ReadCode::RecordTruncated, 0},
        {"data ends inside a record", cutRecord, ReadCode::RecordTruncated, 0},
        {"more children declared than records follow", tooMany.Data(), ReadCode::RecordTruncated,
         0},
    };
    for (const Case& c : cases) {
        test::ReadTree read = Read(c.data);
        EXPECT_EQ(read.Code, c.error) << c.what;
        EXPECT_EQ(read.Document ? read.Document->NodeCount() : 0u, c.nodes) << c.what;
    }
}

TEST(ReadNode, KeepsTheHeaderUpToItsFirstZero) {
    mkdk::ListBuilder builder("Disk");
    std::vector<std::uint8_t> full = builder.Data();
    // Overwriting the header with 'H' leaves no zero in it, so all 256 bytes are header text.
    std::fill(full.begin(), full.begin() + 256, 'H');
    test::ReadTree read = Read(full);
    ASSERT_TRUE(read.Document);
    EXPECT_EQ(read.Document->HeaderText(), std::string(256, 'H'));
    EXPECT_EQ(Write(*read.Document), full) << "256 non-zero bytes come back unchanged";

    std::vector<std::uint8_t> short_ = full;
    // A zero at index 3 makes the text "HHH". On writing, bytes 3 to 255 come out as zeros, so
    // what followed the zero is lost.
    short_[3] = 0;
    read = Read(short_);
    EXPECT_EQ(read.Document->HeaderText(), "HHH");
    std::vector<std::uint8_t> expected = short_;
    std::fill(expected.begin() + 3, expected.begin() + 256, 0);
    EXPECT_EQ(Write(*read.Document), expected) << "bytes after the zero are not kept";
}

// The root's name holds a backslash, so it is treated as a full path and emptied, while a child's
// name with a backslash is kept.
TEST(WriteNode, RoundTripsEveryByteButARootNameWithABackslash) {
    auto builder = Describe(R"(
root "C:\Data" reserved=0102030405FF marked=7
D "Отчёты" size=123 created="01.02.2003 04:05:06" attr=0xFF mark=9 strike=3 level=42
  F "a\b.txt" comment="kept"
  F "ёлка.txt" size=18446744073709551615 lci=-7
)");
    const std::vector<std::uint8_t> original = builder.Data();
    auto doc = test::Load(original);
    std::vector<std::uint8_t> expected = original;
    // Only the root's full path is emptied; "a\b.txt" is a name like any
    // other, as a tree scanned on Linux may hold.
    std::fill(expected.begin() + 256, expected.begin() + 256 + 256, 0);
    EXPECT_EQ(Write(*doc), expected);
    // The emptying also changes the document, not only the bytes written.
    EXPECT_EQ(doc->Root()->Record->Name(), "") << "the tree in memory is emptied too";
    EXPECT_EQ(doc->Root()->Children[0]->Record->Name(), Enc("Отчёты"));
    EXPECT_EQ(doc->Root()->Children[0]->Children[0]->Record->Name(), "a\\b.txt");
}

// Record `index` of list data, to be changed in place.
ListRecord& RecordIn(std::vector<std::uint8_t>& data, std::size_t index) {
    // The reference points into the vector's storage, so it is only good while the vector is not
    // resized. Index 0 is the root.
    return *reinterpret_cast<ListRecord*>(data.data() + HeaderBytes + index * ListRecord::Bytes);
}

// Where two runs of list data first differ, for a readable failure.
std::string FirstDifference(const std::vector<std::uint8_t>& a,
                            const std::vector<std::uint8_t>& b) {
    // The four-iterator mismatch stops at the shorter run's end, so sizes that differ still yield
    // a position.
    const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (x == a.end() && y == b.end())
        return "none";
    // With 600-byte records and a 256-byte header, a byte offset of 256 + 600 + 10 reads as
    // "record 1 byte 10".
    const std::size_t at = static_cast<std::size_t>(x - a.begin());
    return "record " + std::to_string((at - HeaderBytes) / ListRecord::Bytes) + " byte " +
           std::to_string((at - HeaderBytes) % ListRecord::Bytes) + " of sizes " +
           std::to_string(a.size()) + " and " + std::to_string(b.size());
}

// Bytes the decoded fields do not hold stay in the list file and are written
// back from there as they came; a mark or a comment set afterwards changes
// only its own bytes.
TEST(WriteNode, RoundTripsBytesTheFieldsDoNotHold) {
    // Records in data order are 0 root Top, 1 Docs, 2 a.txt, 3 b.txt and 4 c.txt; each case's
    // record index refers to these.
    const std::vector<std::uint8_t> plain = Describe(R"(
root Top
D Docs created="01.02.2003 04:05:06" modified="31.12.1999 23:59:59"
  F a.txt size=5 comment="note"
  F b.txt
F c.txt
)")
                                                .Data();
    struct Case {
        const char* what;
        std::size_t record;
        std::function<void(ListRecord&)> change;
    };
    // Copies raw bytes into the record at a given offset without adding a terminator, so they lie
    // beside whatever the field already held.
    const auto put = [](ListRecord& r, std::size_t at, std::string_view bytes) {
        std::memcpy(r.Raw.data() + at, bytes.data(), bytes.size());
    };
    // The cases treat offset 0 as the name, 256 as the comment and 512 as the created time,
    // writing past each field's text.
    const Case cases[] = {
        {"junk after the name's end", 2, [&](ListRecord& r) { put(r, 10, "junk"); }},
        {"junk after the comment's end", 2, [&](ListRecord& r) { put(r, 256 + 200, "x"); }},
        {"junk after a time's end", 1, [&](ListRecord& r) { put(r, 512 + 25, "z"); }},
        {"a time of another shape", 1, [&](ListRecord& r) { r.SetCreated("2003-02-01 04:05"); }},
        {"a time with a letter for a digit", 1,
         [&](ListRecord& r) { r.SetModified("31.12.1999 23:59:5x"); }},
        {"a time filling its field", 3,
         [&](ListRecord& r) { std::memset(r.Raw.data() + 512, '7', ListRecord::CreatedSize); }},
        {"a name filling its field", 3,
         [&](ListRecord& r) { std::memset(r.Raw.data(), 'n', ListRecord::NameSize); }},
        {"reserved bytes", 2, [&](ListRecord& r) { put(r, 570, "\x01\x00\xFF"); }},
        {"a size of one and a half", 2,
         [&](ListRecord& r) { put(r, 576, std::string("\0\0\0\0\0\0\0\xC0\xFF\x3F", 10)); }},
        {"a negative size", 2,
         [&](ListRecord& r) { put(r, 576, std::string("\0\0\0\0\0\0\0\x80\xFF\xBF", 10)); }},
        {"a size without its integer bit", 2,
         [&](ListRecord& r) { put(r, 576, std::string("\x05\0\0\0\0\0\0\0\x02\x40", 10)); }},
        {"a level out of step", 4, [&](ListRecord& r) { r.SetLevel(42); }},
        {"a leaf declaring fewer than no children", 3,
         [&](ListRecord& r) { r.SetLastChildIndex(-7); }},
        {"any byte but the child count", 2,
         [&](ListRecord& r) {
             // The fixed seed gives the same bytes on every run. The child count is restored
             // afterwards so that a.txt stays a leaf and the tree's shape does not change.
             std::mt19937 random(5);
             const std::int32_t children = r.LastChildIndex();
             for (auto& b : r.Raw)
                 b = static_cast<std::uint8_t>(random());
             r.SetLastChildIndex(children);
         }},
    };
    // In each case the changed data must first write back unchanged. After a mark, a marked-below
    // count and a comment are set, the expected bytes are built with the same setters on the raw
    // record, so only those fields may differ.
    for (const Case& c : cases) {
        std::vector<std::uint8_t> original = plain;
        c.change(RecordIn(original, c.record));
        auto doc = test::Load(original);
        ASSERT_TRUE(doc) << c.what;
        const std::vector<std::uint8_t> again = Write(*doc);
        EXPECT_TRUE(again == original) << c.what << ": " << FirstDifference(again, original);

        // Node indices follow data order, the same numbering RecordIn uses.
        ListNode& node = doc->Node(c.record);
        node.Record->SetMark(2);
        node.Record->SetMarkedBelow(-3);
        node.Record->SetComment("changed");
        std::vector<std::uint8_t> expected = original;
        RecordIn(expected, c.record).SetMark(2);
        RecordIn(expected, c.record).SetMarkedBelow(-3);
        RecordIn(expected, c.record).SetComment("changed");
        const std::vector<std::uint8_t> changed = Write(*doc);
        EXPECT_TRUE(changed == expected)
            << c.what << ", changed: " << FirstDifference(changed, expected);
    }
}

// Times are held in 40 bits when they are dates of the usual shape, and as
// text otherwise; either way they read back, and write from the fields, as
// stored.
TEST(NodeRecord, TimesReadBackAsStored) {
    const std::string times[] = {
        "01.02.2003 04:05:06",
        "00.00.0000 00:00:00",
        "31.12.8191 23:59:59",
        "31.12.8192 23:59:59",
        "32.01.2000 00:00:00",
        "01.13.2000 00:00:00",
        "01.01.2000 24:00:00",
        "01.01.2000 00:60:00",
        "01.01.2000 00:00:60",
        "2003-02-01 04:05",
        "",
        std::string(28, '7'),
        "01.02.2003 04:05:06 ",
        // A byte beside a digit or a mark, in each part of the time.
        "01.02.2003 04:05:0:",
        "0/.02.2003 04:05:06",
        "01.02.2003 04:0?:06",
        "01.02.20\2603 04:05:06", // 0xB0, octal
        "01/02.2003 04:05:06",
        "01.02.2003T04:05:06",
        "01.02.2003 04-05:06",
        "01.02.2003 04:05-06",
    };
    mkdk::ListBuilder builder;
    // Each time goes to its own file under the root. Modified gets the same text less its last
    // character, or "x" when the time is empty, so both time fields are exercised in every record.
    for (const std::string& time : times) {
        const auto id = builder.File(builder.Root(), "f");
        builder.Record(id).SetCreated(time);
        builder.Record(id).SetModified(time.empty() ? "x" : time.substr(0, time.size() - 1));
    }
    test::ReadTree read = Read(builder.Data());
    ASSERT_EQ(read.Code, ReadCode::Done);
    // Builder record i + 1 is the file for times[i], because record 0 is the root. The decoded
    // time and the time from the record's bytes must both match what was stored.
    for (std::size_t i = 0; i < std::size(times); ++i) {
        const NodeRecord& record = read.Document->Root()->Children[i]->Record;
        const ListRecord& stored = builder.Record(i + 1);
        EXPECT_EQ(record.Created(), stored.Created()) << times[i];
        EXPECT_EQ(record.Bytes().Created(), stored.Created()) << times[i];
        EXPECT_EQ(record.Modified(), stored.Modified()) << times[i];
    }
}

// Swapping the children in memory must swap them in the output. The second record, starting at 256
// + 600, begins with the name "two", read up to its zero.
TEST(WriteNode, WritesChildrenInTheirCurrentOrder) {
    auto doc = test::LoadDescription("F one\nF two\n");
    std::swap(doc->Root()->Children[0], doc->Root()->Children[1]);
    const std::vector<std::uint8_t> out = Write(*doc);
    ASSERT_EQ(out.size(), 256u + 3 * 600);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[256 + 600])), "two");
}

// Counts Step calls and reports a cancel once n steps have been taken.
struct CancelAfter : ProgressSink {
    int left;
    int steps = 0;
    explicit CancelAfter(int n) : left(n) {}
    void Step() override {
        ++steps;
        --left;
    }
    bool CancelRequested() const override { return left <= 0; }
};

// Five records: root, A, a1, a2 and b. With a limit of two, the cancel is seen after the second
// step, and less than five records' worth of bytes is written.
TEST(WriteNode, StepsOncePerRecordAndStopsWhenCancelled) {
    auto doc = test::LoadDescription("D A\n  F a1\n  F a2\nF b\n");
    CancelAfter never(100);
    MemoryOutput all;
    EXPECT_EQ(WriteListData(*doc, all, &never).Code, WriteCode::Done);
    EXPECT_EQ(never.steps, 5);
    CancelAfter two(2);
    MemoryOutput part;
    EXPECT_EQ(WriteListData(*doc, part, &two).Code, WriteCode::Cancelled);
    EXPECT_EQ(two.steps, 2) << "nothing more is built after the cancel";
    EXPECT_LT(part.Bytes.size(), 5u * 600);
}

// A chain of a million folders, each inside the one before: reading, writing
// and freeing must not recurse.
TEST(DeepChain, MillionFoldersLoadSaveAndFree) {
    constexpr std::uint32_t depth = 1'000'000;
    test::TempDir dir;
    const std::string dataPath = dir / "chain.data";
    {
        FileOutput out;
        ASSERT_TRUE(out.Create(dataPath));
        // The header is all zeros.
        const std::vector<std::uint8_t> header(HeaderBytes, 0);
        out.Write(header.data(), header.size());
        ListRecord link;
        link.SetKind(KindFolder);
        link.SetName("link");
        // A last child index of 0 declares one child, so each link holds the next. The final
        // link's -1 ends the chain.
        link.SetLastChildIndex(0);
        for (std::uint32_t i = 0; i + 1 < depth; ++i)
            out.Write(link.Raw.data(), link.Raw.size());
        link.SetLastChildIndex(-1);
        out.Write(link.Raw.data(), link.Raw.size());
        ASSERT_TRUE(out.Finish());
    }
    RecordingSink sink;
    test::ReadTree read = test::ReadWhole(test::ReadBytes(dataPath), &sink);
    ASSERT_EQ(read.Code, ReadCode::Done);
    EXPECT_EQ(read.Document->NodeCount(), depth);
    // Every link is a folder below a folder, so the sink gets one pair per record, the root
    // included.
    EXPECT_EQ(sink.folders.size(), depth);
    // The count leaves out the root itself, hence depth - 1.
    EXPECT_EQ(CountNodesBelow(*read.Document->Root()), depth - 1);

    FileOutput out;
    ASSERT_TRUE(out.Create(dir / "again.data"));
    EXPECT_EQ(WriteListData(*read.Document, out, nullptr).Code, WriteCode::Done);
    ASSERT_TRUE(out.Finish());
    EXPECT_EQ(test::ReadBytes(dir / "again.data").size(), HeaderBytes + 600u * depth);
    // FreeTree takes the document pointer and leaves it null.
    FreeTree(read.Document);
    EXPECT_FALSE(read.Document);
}

} // namespace
} // namespace dk
