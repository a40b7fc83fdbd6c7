// Saving takes every record back from the list file it was read from:
// lists as the producing program writes them (bytes nobody reads in every
// record) come out byte for byte but for what the program changed, and a
// list this program saved before is saved again by copying the compressed
// chunks that did not change.
#include "Synthetic.h"
#include "TestSupport.h"
#include "list/ChunkRecord.h"
#include "list/DataOutput.h"
#include "list/ListLoader.h"
#include "list/ListPacking.h"
#include "list/ListSaver.h"
#include "list/ParallelDeflate.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <zip.h>

namespace dk {
namespace {

// Two chunks and a bit: record 6990 is cut by the first chunk's end.
constexpr std::uint64_t Records = 15000;
constexpr std::uint32_t CutRecord = (DeflateStream::ChunkBytes - HeaderBytes) / ListRecord::Bytes;

std::vector<std::uint8_t> ProducerData() {
    mkdk::SyntheticShape shape;
    shape.records = Records;
    shape.fanout = 30;
    shape.depth = 8;
    shape.folderShare = 0.2;
    shape.producerShaped = true;
    MemoryOutput out;
    const auto codec = TextCodec::Create(DefaultEncoding);
    EXPECT_TRUE(mkdk::WriteSynthetic(shape, *codec, out, nullptr));
    return out.Bytes;
}

using test::ListData;

ListRecord& RecordIn(std::vector<std::uint8_t>& data, std::size_t position) {
    return *reinterpret_cast<ListRecord*>(data.data() + HeaderBytes + position * ListRecord::Bytes);
}

// What a save of `document` must write: each node's record as `original`
// has it at the node's place, in the tree's current order, with the
// program's changes as `change` puts them in the expected bytes; the root's
// full path emptied and the header cut at its first zero.
std::vector<std::uint8_t>
Expected(const ListDocument& document, const std::vector<std::uint8_t>& original,
         const std::function<void(const ListNode&, ListRecord&)>& change) {
    std::vector<std::uint8_t> out(original.begin(), original.begin() + HeaderBytes);
    const void* zero = std::memchr(out.data(), 0, HeaderBytes);
    if (zero)
        std::fill(out.begin() + (static_cast<const std::uint8_t*>(zero) - out.data()), out.end(),
                  0);
    std::vector<const ListNode*> pending{document.Root()};
    while (!pending.empty()) {
        const ListNode* node = pending.back();
        pending.pop_back();
        ListRecord record;
        std::memcpy(record.Raw.data(),
                    original.data() + HeaderBytes + node->Record.Position() * ListRecord::Bytes,
                    ListRecord::Bytes);
        if (node == document.Root() && record.Name().find('\\') != std::string_view::npos)
            record.SetName({});
        change(*node, record);
        out.insert(out.end(), record.Raw.begin(), record.Raw.end());
        for (auto child = node->Children.rbegin(); child != node->Children.rend(); ++child)
            pending.push_back(*child);
    }
    return out;
}

// Marks and comments as the commands leave them in a record.
void PutChanges(const ListNode& node, ListRecord& record) {
    record.SetMark(node.Record.Mark());
    record.SetMarkedBelow(node.Record.MarkedBelow());
    if (node.Record.Comment() != std::string_view("keep"))
        return;
    record.SetComment("keep");
}

class SaveFromFile : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string tmp = dir / "tmp";
    test::ScopedEnv tmpVar{"TMP", tmp.c_str()};
    const std::vector<std::uint8_t> original = ProducerData();

    void SetUp() override { std::filesystem::create_directory(tmp); }

    std::string MakeList(const std::string& name, const std::vector<std::uint8_t>& data) {
        const std::string path = dir / name;
        std::string error;
        EXPECT_TRUE(mkdk::WriteListFile(data, path, &error)) << error;
        return path;
    }

    std::unique_ptr<ListDocument> Open(const std::string& path) {
        std::unique_ptr<ListDocument> document;
        const Result<LoadCode> loaded = LoadList(path, nullptr, document);
        EXPECT_TRUE(loaded.Done()) << loaded.Detail;
        return document;
    }

    // A save, and how many chunks it copied from the old file.
    struct Saved {
        SaveCode Code = SaveCode::Done;
        std::string Detail;
        std::size_t CopiedChunks = 0;
    };
    static Saved Save(ListDocument& document, const std::string& path, SaveOptions options = {}) {
        Saved saved;
        options.CopiedChunks = &saved.CopiedChunks;
        Result<SaveCode> result = SaveList(document, path, options);
        saved.Code = result.Code;
        saved.Detail = std::move(result.Detail);
        return saved;
    }
};

TEST_F(SaveFromFile, ProducerListsComeBackByteForByteButForTheChanges) {
    ASSERT_NE(RecordIn(const_cast<std::vector<std::uint8_t>&>(original), 5).Raw[571], 0)
        << "the fixture carries bytes nobody reads";
    const std::string list = MakeList("producer.dk", original);
    auto document = Open(list);
    ASSERT_EQ(document->NodeCount(), Records);

    // Unchanged: every byte but the root's full path.
    ASSERT_EQ(SaveList(*document, list).Code, SaveCode::Done);
    EXPECT_TRUE(ListData(list) == Expected(*document, original, PutChanges));

    // Changes in the first record of the list, in the record a chunk's end
    // cuts, and in the last record; a comment written over leftovers.
    for (const std::uint32_t at : {1u, CutRecord, static_cast<std::uint32_t>(Records - 1)}) {
        NodeRecord& record = document->Node(at).Record;
        record.SetMark(mark::NotNeeded);
        record.SetMarkedBelow(-5);
        record.SetComment("keep");
    }
    const Saved later = Save(*document, list);
    ASSERT_EQ(later.Code, SaveCode::Done) << later.Detail;
    const std::vector<std::uint8_t> expected = Expected(*document, original, PutChanges);
    EXPECT_TRUE(ListData(list) == expected);
    EXPECT_EQ(later.CopiedChunks, 0u) << "every chunk holds a change";

    // One change in the first chunk: the other two are copied.
    document->Node(2).Record.SetMark(mark::Needed);
    const Saved copied = Save(*document, list);
    ASSERT_EQ(copied.Code, SaveCode::Done) << copied.Detail;
    EXPECT_EQ(copied.CopiedChunks, 2u);
    const std::vector<std::uint8_t> changedAgain = Expected(*document, original, PutChanges);
    EXPECT_TRUE(ListData(list) == changedAgain);

    // A save that compresses everything writes the same list data.
    SaveOptions full;
    full.Reuse = false;
    const std::string fullPath = dir / "full.dk";
    const Saved everything = Save(*document, fullPath, full);
    ASSERT_EQ(everything.Code, SaveCode::Done);
    EXPECT_EQ(everything.CopiedChunks, 0u);
    EXPECT_TRUE(ListData(fullPath) == changedAgain);
    // And the list opens again with the changes.
    auto again = Open(list);
    EXPECT_EQ(again->Node(CutRecord).Record.Comment(), "keep");
    EXPECT_EQ(again->Node(2).Record.Mark(), mark::Needed);
}

// Entries of a folder put in another order (as the listing puts folders
// first) are written in that order, each from its own place in the file;
// after the save they stand where they were written, and the next save
// copies again.
TEST_F(SaveFromFile, ReorderedEntriesComeFromTheirPlaceInTheFile) {
    const std::string list = MakeList("producer.dk", original);
    auto document = Open(list);
    ListNode& root = *document->Root();
    std::reverse(root.Children.begin(), root.Children.end());
    const auto folder =
        std::find_if(root.Children.begin(), root.Children.end(),
                     [](const ListNode* child) { return child->Children.size() > 1; });
    ASSERT_NE(folder, root.Children.end());
    std::rotate((*folder)->Children.begin(), (*folder)->Children.begin() + 1,
                (*folder)->Children.end());
    const std::vector<std::uint8_t> expected = Expected(*document, original, PutChanges);
    ASSERT_EQ(SaveList(*document, list).Code, SaveCode::Done);
    EXPECT_TRUE(ListData(list) == expected);

    document->Node(7).Record.SetMark(mark::Needed);
    const std::vector<std::uint8_t> data = ListData(list);
    const Saved later = Save(*document, list);
    ASSERT_EQ(later.Code, SaveCode::Done) << later.Detail;
    EXPECT_EQ(later.CopiedChunks, 2u);
    EXPECT_TRUE(ListData(list) == Expected(*document, data, PutChanges));
}

// The list file was replaced by another program's rename after the open:
// the file that was opened is still held, and the save reads from it.
TEST_F(SaveFromFile, AListReplacedByRenameStillSavesFromItsOldBytes) {
    const std::string list = MakeList("producer.dk", original);
    auto document = Open(list);
    const std::string other = MakeList("other.dk", test::Describe("F other.txt\n").Data());
    std::filesystem::rename(other, list);
    document->Node(1).Record.SetMark(mark::Needed);
    ASSERT_EQ(SaveList(*document, list).Code, SaveCode::Done);
    EXPECT_TRUE(ListData(list) == Expected(*document, original, PutChanges));
}

// Lies a chunk record can tell, as a damaged or crafted file would. Each is
// found out, before anything is copied or while the chunks are checked, and
// the save compresses everything as for a list another program made.
TEST_F(SaveFromFile, AChunkRecordThatLiesIsFoundOutAndEverythingIsCompressed) {
    const std::string ours = dir / "ours.dk";
    {
        auto document = Open(MakeList("producer.dk", original));
        ASSERT_EQ(SaveList(*document, ours).Code, SaveCode::Done);
    }
    const auto readField = [&] {
        zip_t* archive = zip_open(ours.c_str(), ZIP_RDONLY, nullptr);
        zip_uint16_t length = 0;
        const zip_uint8_t* field = zip_file_extra_field_get_by_id(archive, 0, ChunkRecord::FieldId,
                                                                  0, &length, ZIP_FL_CENTRAL);
        std::vector<std::uint8_t> bytes(field, field + length);
        zip_discard(archive);
        return bytes;
    };
    const std::vector<std::uint8_t> field = readField();
    ASSERT_EQ(field.size(), 13u + 3 * 8) << "three chunks recorded";
    const auto u32 = [](std::vector<std::uint8_t>& f, std::size_t at, std::int64_t add) {
        std::uint32_t v = 0;
        std::memcpy(&v, f.data() + at, 4);
        v = static_cast<std::uint32_t>(v + add);
        std::memcpy(f.data() + at, &v, 4);
    };
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> lie;
    };
    const Case cases[] = {
        {"a chunk past the end", [&](auto& f) { u32(f, 13, 100000); }},
        {"overlapping chunks", [&](auto& f) { u32(f, 13, -64), u32(f, 21, 64); }},
        {"chunks cut elsewhere", [&](auto& f) { u32(f, 13, 64), u32(f, 21, -64); }},
        {"a wrong CRC", [&](auto& f) { u32(f, 17, 1); }},
        {"CRCs of two chunks swapped",
         [&](auto& f) { std::swap_ranges(f.begin() + 17, f.begin() + 21, f.begin() + 25); }},
        {"another chunk size", [&](auto& f) { u32(f, 1, 600); }},
        {"half a chunk size",
         [&](auto& f) { u32(f, 1, -std::int64_t{DeflateStream::ChunkBytes / 2}); }},
        {"a record cut short", [&](auto& f) { f.erase(f.end() - 3, f.end()); }},
        {"another version", [&](auto& f) { f[0] = 2; }},
    };
    for (const Case& c : cases) {
        const std::string list = dir / "lying.dk";
        std::filesystem::copy_file(ours, list, std::filesystem::copy_options::overwrite_existing);
        std::vector<std::uint8_t> lie = field;
        c.lie(lie);
        zip_t* archive = zip_open(list.c_str(), 0, nullptr);
        ASSERT_EQ(zip_file_extra_field_set(archive, 0, ChunkRecord::FieldId, 0, lie.data(),
                                           static_cast<zip_uint16_t>(lie.size()), ZIP_FL_CENTRAL),
                  0)
            << c.what;
        ASSERT_EQ(zip_close(archive), 0) << c.what;
        auto document = Open(list);
        ASSERT_TRUE(document) << c.what;
        document->Node(Records - 1).Record.SetMark(mark::Needed);
        const std::vector<std::uint8_t> expected = Expected(*document, original, PutChanges);
        const Saved saved = Save(*document, list);
        ASSERT_EQ(saved.Code, SaveCode::Done) << c.what << ": " << saved.Detail;
        EXPECT_EQ(saved.CopiedChunks, 0u) << c.what;
        EXPECT_TRUE(ListData(list) == expected) << c.what;
    }
}

// Whatever reads ZIP archives reads a saved list and finds the same data:
// a plain archive as a save writes it, and one with Zip64 records as
// written when the data's size is not known beforehand.
TEST_F(SaveFromFile, OtherZipReadersReadSavedLists) {
    const std::string saved = dir / "saved.dk";
    {
        auto document = Open(MakeList("producer.dk", original));
        document->Node(3).Record.SetComment("keep");
        ASSERT_EQ(SaveList(*document, saved).Code, SaveCode::Done);
    }
    const std::string zip64 = dir / "zip64.dk";
    ASSERT_EQ(
        PackList([&](DeflateStream& out) { return out.Write(original.data(), original.size()); },
                 zip64, PackOptions{})
            .Code,
        ContainerCode::Done);
    for (const std::string& list : {saved, zip64}) {
        const std::vector<std::uint8_t> data = ListData(list);
        ASSERT_FALSE(data.empty());
        const std::string out = dir / "out";
        const std::string readers[] = {
            "unzip -p '" + list + "' > '" + out + "'",
            "python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
            "sys.stdout.buffer.write(z.read(z.infolist()[0]))' '" +
                list + "' > '" + out + "'",
            "bsdtar -xOf '" + list + "' > '" + out + "'",
            "7zz e -so '" + list + "' > '" + out + "' 2>/dev/null",
        };
        for (const std::string& reader : readers) {
            std::filesystem::remove(out);
            ASSERT_EQ(std::system(reader.c_str()), 0) << reader;
            EXPECT_TRUE(test::ReadBytes(out) == data) << reader;
        }
        EXPECT_EQ(std::system(("unzip -tq '" + list + "' > /dev/null").c_str()), 0) << list;
    }
}

} // namespace
} // namespace dk
