/*
 * Tests opening and saving list files end to end. Each test writes lists into a scratch folder
 * whose "tmp" subfolder is named by TMP, opens them with OpenList, and saves them back with
 * SaveList. It then checks the resulting bytes, what the scratch folder holds, and that the
 * temporary folder is empty. Some tests fork children to open one list concurrently, to save under
 * a file-size limit, or to be killed mid-save. Helpers build synthetic data, and build an archive
 * whose entry is a ready-made deflate stream of zeros.
 */
#include "Synthetic.h"
#include "TestSupport.h"
#include "list/DataOutput.h"
#include "list/ListPaths.h"
#include "list/ListSaver.h"
#include "list/OpenList.h"
#include "list/TemporaryFolder.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace dk {
namespace {

using test::ReadBytes;

using test::ListData;

using test::Names;

// Builds a synthetic tree of `records` entries (fanout 30, depth 8, a fifth of them folders) in
// memory. A failure is only a non-fatal expectation, so whatever bytes were written are still
// returned.
std::vector<std::uint8_t> SyntheticData(std::uint64_t records) {
    mkdk::SyntheticShape shape;
    shape.records = records;
    shape.fanout = 30;
    shape.depth = 8;
    shape.folderShare = 0.2;
    MemoryOutput out;
    const auto codec = TextCodec::Create(DefaultEncoding);
    std::string error;
    EXPECT_TRUE(mkdk::WriteSynthetic(shape, *codec, out, &error)) << error;
    return out.Bytes;
}

class LoadAndSave : public ::testing::Test {
protected:
    // These three members are initialised in declaration order: `tmp` needs `dir`, and `tmpVar`
    // receives `tmp.c_str()`, so reordering them would read an unbuilt string.
    test::TempDir dir;
    std::string tmp = dir / "tmp";
    test::ScopedEnv tmpVar{"TMP", tmp.c_str()};
    // TMP names this folder but nothing else creates it, and every test's final check that it is
    // empty needs it to exist.
    void SetUp() override { std::filesystem::create_directory(tmp); }

    // Everything in the scratch folder but the temporary folder.
    std::vector<std::string> ListFolderNames() {
        auto names = Names(dir.Path());
        // Relies on SetUp having created "tmp", so the find always lands on an element.
        names.erase(std::find(names.begin(), names.end(), "tmp"));
        return names;
    }

    // Writes `data` as a list file under `name` in the scratch folder and returns its path even
    // when writing failed.
    std::string MakeList(const std::string& name, const std::vector<std::uint8_t>& data) {
        const std::string path = dir / name;
        std::string error;
        EXPECT_TRUE(mkdk::WriteListFile(data, path, &error)) << error;
        return path;
    }
};

// The callback passed to Open must have run before a successful load returns; three described
// entries load as four nodes.
TEST_F(LoadAndSave, LoadingReadsTheTreeAndLeavesNoFileAnywhere) {
    const auto data = test::Describe("D Docs\n  F a.txt\nF b\n").Data();
    const std::string list = MakeList("photos.dk", data);
    bool before = false;
    OpenList loaded;
    const Result<LoadCode> loadedCode = loaded.Open(list, nullptr, [&] { before = true; });
    ASSERT_EQ(loadedCode.Code, LoadCode::Done) << loadedCode.Detail;
    EXPECT_TRUE(before);
    EXPECT_EQ(loaded.Records().NodeCount(), 4u);
    EXPECT_EQ(loaded.Stamp(), StampOfPath(list));
    EXPECT_EQ(ListFolderNames(), std::vector<std::string>{"photos.dk"});
    EXPECT_TRUE(Names(tmp).empty());
}

// Files that happen to carry the names the data files once had, beside the
// list and in the temporary folder, and a list without an extension: opening
// and saving leave every one of them byte for byte as it was.
TEST_F(LoadAndSave, OpeningAndSavingNeverTouchAFileTheyDidNotMake) {
    const auto data = test::Describe("root Disk\nF a\n").Data();
    // One list name and the files planted around it before it is opened and saved.
    struct Case {
        const char* list;
        std::vector<std::string> bystanders; // relative to the scratch folder
    };
    // A name without an extension, a name whose bystanders strip ".dk" and add "~tmp~" both beside
    // it and in tmp, and a name with several dots whose bystanders use the part before the first
    // dot.
    const Case cases[] = {
        {"mylist", {}},
        {"photos.dk", {"photos", "~tmp~photos", "tmp/photos", "tmp/~tmp~photos"}},
        {"a.dk.old.dk", {"a", "~tmp~a"}},
    };
    for (const Case& c : cases) {
        const std::string list = MakeList(c.list, data);
        for (const std::string& name : c.bystanders)
            test::WriteBytes(dir / name, {'n', 'o', 't', 'e', 's'});
        // An empty entry once truncated a bystander to nothing.
        const std::string empty = MakeList("empty-" + std::string(c.list), {});
        // The real list is opened and saved twice, so a second save over a file this code wrote is
        // covered too.
        for (const std::string& path : {list, empty, list}) {
            OpenList loaded;
            const Result<LoadCode> loadedCode = loaded.Open(path);
            if (loaded.IsOpen()) {
                ASSERT_EQ(SaveList(loaded.Records(), path).Code, SaveCode::Done) << c.list;
            }
        }
        EXPECT_EQ(ListData(list), data) << c.list;
        for (const std::string& name : c.bystanders)
            EXPECT_EQ(ReadBytes(dir / name), (std::vector<std::uint8_t>{'n', 'o', 't', 'e', 's'}))
                << c.list << ": " << name;
        // Bystanders under "tmp/" are left out, because ListFolderNames lists only the scratch
        // folder's top level; rfind with position 0 is a prefix test.
        std::vector<std::string> expected = {c.list, "empty-" + std::string(c.list)};
        for (const std::string& name : c.bystanders)
            if (name.rfind("tmp/", 0) != 0)
                expected.push_back(name);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ListFolderNames(), expected) << c.list;
        // Cleanup runs before the empty-tmp check, since the "tmp/" bystanders live there. It also
        // leaves nothing for the next case.
        for (const std::string& name : c.bystanders)
            std::filesystem::remove(dir / name);
        std::filesystem::remove(list);
        std::filesystem::remove(empty);
        EXPECT_TRUE(Names(tmp).empty()) << c.list;
    }
}

// Two programs opening one list at once each get their own data file.
TEST_F(LoadAndSave, ManyProgramsOpenOneListAtOnce) {
    // The parent and three forked children each open the same list fifteen times; any child's
    // failed open shows up as exit status 1.
    const std::string list = MakeList("shared.dk", SyntheticData(20000));
    std::vector<pid_t> children;
    for (int child = 0; child < 3; ++child) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // _exit ends the child without destructors or atexit handlers, so the child's copies
            // of the fixture and gtest state are never torn down.
            for (int i = 0; i < 15; ++i)
                if (!OpenList().Open(list).Done())
                    _exit(1);
            _exit(0);
        }
        children.push_back(pid);
    }
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(OpenList().Open(list).Code, LoadCode::Done);
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child passes only if it exited normally with status 0; a signal or status 1 fails the
        // test.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
}

TEST_F(LoadAndSave, EachFailureHasItsMessageAndItsLeftovers) {
    auto cut = test::Describe("F a\n").Data();
    // Dropping the last ten bytes makes the data stop partway through a record.
    cut.erase(cut.end() - 10, cut.end());
    struct Case {
        const char* what;
        std::string list;
        LoadCode error;
        // Whether the callback runs. It runs only once the archive has been unpacked and its data
        // is non-empty.
        bool beforeReadRuns;
    };
    // The first path uses the comma operator: it writes the two-byte file "hi" and then yields its
    // path.
    const Case cases[] = {
        {"not a list file", (test::WriteBytes(dir / "text.dk", {'h', 'i'}), dir / "text.dk"),
         LoadCode::ArchiveUnreadable, false},
        {"empty data", MakeList("empty.dk", {}), LoadCode::DataFileEmpty, false},
        {"data ends inside a record", MakeList("cut.dk", cut), LoadCode::DataTruncated, true},
        {"data ends inside the header", MakeList("short.dk", {1, 2, 3}), LoadCode::DataTruncated,
         true},
    };
    for (const Case& c : cases) {
        bool ran = false;
        OpenList loaded;
        const Result<LoadCode> loadedCode = loaded.Open(c.list, nullptr, [&] { ran = true; });
        EXPECT_EQ(loadedCode.Code, c.error) << c.what;
        EXPECT_FALSE(loaded.IsOpen()) << c.what;
        EXPECT_EQ(ran, c.beforeReadRuns) << c.what;
        EXPECT_TRUE(Names(tmp).empty()) << c.what;
    }
}

TEST_F(LoadAndSave, MessagesInBothLanguages) {
    LocaleTexts texts;
    BuildInterfaceTexts(texts);
    struct Case {
        LoadCode error;
        const char* russian;
        const char* english;
    };
    // ArchiveUnreadable and UnpackFailed deliberately share one message; the list path is appended
    // after " - ".
    const Case cases[] = {
        {LoadCode::ArchiveUnreadable, "Неудачная попытка разархивировать файл - /l/x.dk",
         "Unpack file error - /l/x.dk"},
        {LoadCode::UnpackFailed, "Неудачная попытка разархивировать файл - /l/x.dk",
         "Unpack file error - /l/x.dk"},
        {LoadCode::DataFileEmpty, "Файл пуст!", "File is empty!"},
        {LoadCode::DataTruncated, "Ошибка при загрузке файла! Возможно он повреждён",
         "Error loading file! Perhaps it is corrupted"},
    };
    for (const Case& c : cases) {
        texts.Language = "rus";
        EXPECT_EQ(LoadMessage(texts, c.error, "/l/x.dk"), c.russian);
        texts.Language = "eng";
        EXPECT_EQ(LoadMessage(texts, c.error, "/l/x.dk"), c.english);
    }
}

TEST_F(LoadAndSave, SavingAnUnchangedListReproducesItsData) {
    // The escapes produce a root named "C:\" in quotes, followed by a folder holding one file of
    // size 5.
    const auto data = test::Describe("root \"C:\\\"\nD Docs\n  F a.txt size=5\n").Data();
    const std::string list = MakeList("photos.dk", data);
    OpenList loaded;
    const Result<LoadCode> loadedCode = loaded.Open(list);
    ASSERT_TRUE(loaded.IsOpen());
    const Result<SaveCode> saved = SaveList(loaded.Records(), list);
    ASSERT_EQ(saved.Code, SaveCode::Done);
    auto expected = data;
    // After a round trip the data matches the original except the 256 bytes at offsets 256 to 511,
    // which come back as zeros.
    std::fill(expected.begin() + 256, expected.begin() + 512, 0); // the root's "C:\"
    EXPECT_EQ(ListData(list), expected);
    // Saving moves the records' source stamp onto the newly written file, so later change checks
    // compare against it.
    EXPECT_EQ(loaded.Records().Source()->Stamp(), StampOfPath(list));
    EXPECT_EQ(ListFolderNames(), std::vector<std::string>{"photos.dk"});
    EXPECT_TRUE(Names(tmp).empty());
}

// Counts the steps of a save, and asks to stop once `cancelAt` are done.
struct StepCounter : ProgressSink {
    // Total progress so far: one per Step, n per Advance.
    std::int64_t steps = 0;
    // Negative means never cancel. With 2, CancelRequested turns true once the second step is
    // counted.
    std::int64_t cancelAt;
    int advances = 0; // calls from the compression
    explicit StepCounter(std::int64_t at = -1) : cancelAt(at) {}
    void Step() override { ++steps; }
    void Advance(std::int64_t n) override {
        steps += n;
        ++advances;
    }
    bool CancelRequested() const override { return cancelAt >= 0 && steps >= cancelAt; }
};

TEST_F(LoadAndSave, TheProgressCoversWritingAndCompressing) {
    const std::string list = MakeList("big.dk", SyntheticData(40000)); // 24 MB of data
    OpenList loaded;
    const Result<LoadCode> loadedCode = loaded.Open(list);
    ASSERT_TRUE(loaded.IsOpen());
    StepCounter counter;
    // The first option is the progress sink; the second, left null here, is the stamp that change
    // detection compares against.
    ASSERT_EQ(SaveList(loaded.Records(), list, {&counter, nullptr}).Code, SaveCode::Done);
    const std::int64_t total = SaveProgressTotal(loaded.Records());
    EXPECT_GE(counter.steps, total) << "the bar reaches its end";
    // Steps must land between the reported total and one past it. With a total of 1000, 1000 or
    // 1001 pass.
    EXPECT_LE(counter.steps, total + 1) << "one more step, for the root";
    // At least three Advance calls show the bar moving during compression, not only in one jump at
    // its end.
    EXPECT_GE(counter.advances, 3) << "the bar moves while compressing";
}

TEST_F(LoadAndSave, ACancelledSaveLeavesTheListByteForByte) {
    const std::string list = MakeList("photos.dk", SyntheticData(40000));
    const auto before = ReadBytes(list);
    OpenList loaded;
    const Result<LoadCode> loadedCode = loaded.Open(list);
    const std::int64_t total = SaveProgressTotal(loaded.Records());
    // While the records are written, early and late in the compression.
    for (const std::int64_t at : {std::int64_t{2}, total / 5, total * 9 / 10}) {
        StepCounter cancel(at);
        EXPECT_EQ(SaveList(loaded.Records(), list, {&cancel, nullptr}).Code, SaveCode::Cancelled)
            << at;
        // The list bytes, the scratch folder and tmp all match their state before each cancelled
        // save.
        EXPECT_EQ(ReadBytes(list), before) << at;
        EXPECT_EQ(ListFolderNames(), std::vector<std::string>{"photos.dk"}) << at;
        EXPECT_TRUE(Names(tmp).empty()) << at;
    }
}

// A deflate stream of `megabytes` MiB of zero bytes, a few hundred bytes per
// MiB: one flushed block of a MiB of zeros, repeated (its back references can
// only ever copy zeros), then an empty final block.
std::vector<std::uint8_t> DeflatedZeros(std::size_t megabytes, std::uint32_t& crc) {
    const std::vector<std::uint8_t> zeros(1 << 20, 0);
    z_stream z{};
    // windowBits -15 makes a raw deflate stream with no zlib header or trailer, as a zip entry
    // stores it.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::vector<std::uint8_t> block(64 * 1024); // zeros shrink a thousandfold
    z.next_in = const_cast<std::uint8_t*>(zeros.data());
    z.avail_in = static_cast<uInt>(zeros.size());
    z.next_out = block.data();
    z.avail_out = static_cast<uInt>(block.size());
    // A full flush ends the block on a byte boundary without setting the final-block bit, so the
    // same bytes can be appended again and again.
    deflate(&z, Z_FULL_FLUSH);
    // Only the bytes deflate actually produced are kept; the rest of the 64 KiB buffer is trimmed.
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(z.total_out), block.end());
    deflateEnd(&z);
    std::vector<std::uint8_t> stream;
    const uLong oneCrc = crc32(0, zeros.data(), static_cast<uInt>(zeros.size()));
    crc = 0;
    for (std::size_t i = 0; i < megabytes; ++i) {
        stream.insert(stream.end(), block.begin(), block.end());
        // crc32_combine gives the CRC of the concatenation without rereading data. For two MiB,
        // crc = combine(oneCrc, oneCrc, 1 MiB).
        crc = static_cast<std::uint32_t>(i == 0 ? oneCrc : crc32_combine(crc, oneCrc, 1 << 20));
    }
    stream.push_back(0x03); // an empty final block with fixed codes
    stream.push_back(0x00);
    return stream;
}

// Describes one precompressed entry: `bytes` is borrowed and must outlive the archive's close,
// `size` is the uncompressed length, and `offset` is the read position.
struct RawEntry {
    const std::vector<std::uint8_t>* bytes;
    std::uint64_t size;
    std::uint32_t crc;
    std::size_t offset = 0;
};

// libzip stores already deflated bytes as they are when the source says so.
zip_int64_t RawEntrySource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* entry = static_cast<RawEntry*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // libzip may open the source more than once, so each open rewinds to the start.
        entry->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Copies at most what remains; once offset reaches the end this returns 0, which ends the
        // read.
        const std::size_t n = std::min<std::size_t>(length, entry->bytes->size() - entry->offset);
        std::memcpy(data, entry->bytes->data() + entry->offset, n);
        entry->offset += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        // Reporting a compressed size, deflate as the method, and the CRC marks the bytes as
        // already compressed.
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        st->size = entry->size;
        st->comp_size = entry->bytes->size();
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = entry->crc;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
    // Close, free and any other command need no work here and report success.
    default:
        return 0;
    }
}

TEST_F(LoadAndSave, GigabytesOfZerosAreRefusedWithoutExhaustingMemory) {
    // Zero bytes read as records that each declare one child: a chain that
    // never ends, cut off when the data does. A gibibyte is 1.8 million deep.
    constexpr std::size_t megabytes = 1024;
    RawEntry entry;
    std::vector<std::uint8_t> stream = DeflatedZeros(megabytes, entry.crc);
    entry.bytes = &stream;
    // 1024 shifted left by 20 is 1 GiB of zeros inside the entry.
    entry.size = std::uint64_t(megabytes) << 20;
    const std::string list = dir / "zeros.dk";
    zip_t* archive = zip_open(list.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    zip_source_t* source = zip_source_function(archive, RawEntrySource, &entry);
    ASSERT_GE(zip_file_add(archive, "zeros", source, 0), 0);
    // The raw bytes are written out at close, so the entry must be in place before zip_close
    // succeeds.
    ASSERT_EQ(zip_close(archive), 0);
    // The archive must stay under 2 MiB, so the test really checks a tiny file that expands to a
    // gibibyte.
    ASSERT_LT(test::ReadBytes(list).size(), 2u << 20) << "a small file";

    OpenList loaded;

    const Result<LoadCode> loadedCode = loaded.Open(list);
    // Loading must stop at the end of the data and report DataTruncated, leaving nothing open and
    // nothing in tmp.
    EXPECT_EQ(loadedCode.Code, LoadCode::DataTruncated);
    EXPECT_FALSE(loaded.IsOpen());
    EXPECT_TRUE(Names(tmp).empty());
}

TEST_F(LoadAndSave, AFailingSaveLeavesTheListByteForByte) {
    const std::string list = MakeList("photos.dk", test::Describe("F a\nF b\nF c\n").Data());
    const auto before = ReadBytes(list);
    OpenList loaded;
    const Result<LoadCode> loadedCode = loaded.Open(list);
    // The disk fills up while the new archive is written.
    const pid_t child = ::fork();
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the size limit fails with an error instead of killing
        // the child.
        std::signal(SIGXFSZ, SIG_IGN);
        // A 100-byte file-size limit holds only for the child, so the parent's later save is
        // unaffected.
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child passes only when SaveList reports PackFailed.
        _exit(SaveList(loaded.Records(), list).Code == SaveCode::PackFailed ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadBytes(list), before);
    EXPECT_EQ(ListFolderNames(), std::vector<std::string>{"photos.dk"});

    // A save writes straight into the list's folder: a missing temporary
    // folder does not stop it.
    test::ScopedEnv gone("TMP", (dir / "gone").c_str());
    // TMP now names a folder that does not exist.
    EXPECT_EQ(SaveList(loaded.Records(), list).Code, SaveCode::Done);
}

// Where a save goes and what the new file is: through a link to its target,
// under any name the file system holds, with the old file's owner and mode.
TEST_F(LoadAndSave, SavingReplacesTheFileTheListNames) {
    const auto data = test::Describe("root \"C:\\\"\nF a\n").Data();
    auto saved = data;
    std::fill(saved.begin() + 256, saved.begin() + 512, 0); // the root's "C:\"
    std::filesystem::create_directory(dir / "real");

    // A symbolic link: the target is replaced and the link stays a link.
    const std::string target = MakeList("real/photos.dk", data);
    std::filesystem::create_symlink(target, dir / "link.dk");
    // Names that are not UTF-8, and names as long as a name can be.
    const std::string odd = MakeList("\xff\xfe list.dk", data);
    // 252 characters plus ".dk" make a 255-byte name.
    const std::string longest = MakeList(std::string(252, 'n') + ".dk", data);
    for (const std::string& path : {dir / "link.dk", odd, longest}) {
        OpenList loaded;
        const Result<LoadCode> loadedCode = loaded.Open(path);
        ASSERT_TRUE(loaded.IsOpen()) << path;
        const Result<SaveCode> result =
            SaveList(loaded.Records(), path, {nullptr, &loaded.Stamp()});
        EXPECT_EQ(result.Code, SaveCode::Done) << path << ": " << result.Detail;
        EXPECT_EQ(ListData(path), saved) << path;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.dk"));
    EXPECT_EQ(ListData(target), saved);
    // The target's folder holds only the target afterward; a save through a link leaves nothing
    // beside it.
    EXPECT_EQ(Names(dir / "real"), std::vector<std::string>{"photos.dk"});
    zip_t* archive = zip_open(odd.c_str(), ZIP_RDONLY, nullptr);
    ASSERT_TRUE(archive);
    // Inside the archive the entry is named after the file without ".dk", its raw bytes unchanged.
    EXPECT_STREQ(zip_get_name(archive, 0, ZIP_FL_ENC_RAW), "\xff\xfe list") << "stored as it is";
    zip_discard(archive);
}

TEST_F(LoadAndSave, TheNewListKeepsTheOldOnesOwnerAndMode) {
    const std::string list = MakeList("photos.dk", test::Describe("F a\n").Data());
    ::chmod(list.c_str(), 0640);
    if (::geteuid() == 0) { // another user's list
        // Only root can give the file another owner; other users test only the mode.
        ASSERT_EQ(::chown(list.c_str(), 4321, 4321), 0);
    }
    struct stat before {};
    ::stat(list.c_str(), &before);
    OpenList loaded;
    const Result<LoadCode> loadedCode = loaded.Open(list);
    ASSERT_EQ(SaveList(loaded.Records(), list).Code, SaveCode::Done);
    struct stat after {};
    ::stat(list.c_str(), &after);
    // The mask keeps permission and special bits and drops the file-type bits.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);

    // A list nobody may write stays as it is, for root as for anybody.
    ::chmod(list.c_str(), 0444);
    const auto bytes = ReadBytes(list);
    const Result<SaveCode> refused = SaveList(loaded.Records(), list);
    EXPECT_EQ(refused.Code, SaveCode::PackFailed);
    // The refusal detail must mention "read-only", and the file's bytes stay as they were.
    EXPECT_NE(refused.Detail.find("read-only"), std::string::npos) << refused.Detail;
    EXPECT_EQ(ReadBytes(list), bytes);
}

// Another window or program saved the list after it was opened here.
TEST_F(LoadAndSave, ANewerListIsNotOverwrittenUnlessAskedTo) {
    const auto first = test::Describe("root Disk\nF a\n").Data();
    const auto other = test::Describe("root Disk\nF other\n").Data();
    struct Case {
        const char* what;
        std::function<void(const std::string&)> change;
    };
    const Case cases[] = {
        {"replaced by another file",
         [&](const std::string& list) {
             std::string error;
             ASSERT_TRUE(mkdk::WriteListFile(other, list, &error)) << error;
         }},
        {"rewritten in place",
         [&](const std::string& list) {
             // Appending one zero byte changes the file in place, so the data this code had left
             // unread no longer matches.
             std::vector<std::uint8_t> bytes = ReadBytes(list);
             bytes.push_back(0);
             test::WriteBytes(list, bytes);
         }},
        {"deleted", [](const std::string& list) { std::filesystem::remove(list); }},
    };
    for (const Case& c : cases) {
        const std::string list = MakeList("photos.dk", first);
        OpenList loaded;
        const Result<LoadCode> loadedCode = loaded.Open(list);
        ASSERT_TRUE(loaded.IsOpen());
        c.change(list);
        const bool existed = std::filesystem::exists(list);
        const auto now = existed ? ReadBytes(list) : std::vector<std::uint8_t>{};
        // A progress sink is passed too, so the stamp check is exercised with progress reporting
        // on.
        StepCounter progress;
        const Result<SaveCode> refused =
            SaveList(loaded.Records(), list, {&progress, &loaded.Stamp()});
        EXPECT_EQ(refused.Code, SaveCode::ListChanged) << c.what;
        // A refused save neither recreates a deleted list nor removes an existing one.
        EXPECT_EQ(std::filesystem::exists(list), existed) << c.what;
        if (existed) {
            EXPECT_EQ(ReadBytes(list), now) << c.what;
        }
        EXPECT_TRUE(Names(tmp).empty()) << c.what;
        // The user said to overwrite. A file written over in place no longer
        // holds the bytes the program did not read: that is asked too.
        const Result<SaveCode> overwrite = SaveList(loaded.Records(), list);
        if (std::string_view(c.what) == "rewritten in place") {
            EXPECT_EQ(overwrite.Code, SaveCode::OriginalGone);
            SaveOptions fromFields;
            fromFields.FromFields = true;
            // FromFields lets the save go ahead after OriginalGone, and it succeeds.
            EXPECT_EQ(SaveList(loaded.Records(), list, fromFields).Code, SaveCode::Done);
        } else {
            EXPECT_EQ(overwrite.Code, SaveCode::Done) << c.what;
        }
        // In every case the records loaded before the change write back the first data unchanged.
        EXPECT_EQ(ListData(list), first) << c.what;
    }
}

// A save killed at any moment leaves the list whole (old or new) and nothing
// beside it; its temporary folder goes at the next start.
TEST_F(LoadAndSave, AKilledSaveLeavesNothingBesideTheList) {
    const std::string list = MakeList("photos.dk", SyntheticData(40000));
    OpenList loaded;
    const Result<LoadCode> loadedCode = loaded.Open(list);
    ASSERT_TRUE(loaded.IsOpen());
    // Each delay in milliseconds is scaled to microseconds for usleep before the child is killed.
    for (const int delay : {0, 20, 60, 150, 400, 1000}) {
        const pid_t child = ::fork();
        if (child == 0) {
            SaveList(loaded.Records(), list);
            _exit(0);
        }
        ::usleep(static_cast<useconds_t>(delay) * 1000);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Whatever moment the kill hit, the scratch folder holds only the list, and it still
        // opens.
        EXPECT_EQ(ListFolderNames(), std::vector<std::string>{"photos.dk"}) << delay;
        EXPECT_EQ(OpenList().Open(list).Code, LoadCode::Done) << delay;
        // Cleans up the temporary folder the killed child left in tmp.
        RemoveStaleTemporaryFolders();
        EXPECT_TRUE(Names(tmp).empty()) << delay;
    }
}

TEST_F(LoadAndSave, OnlyTheFoldersOfProcessesThatAreGoneAreRemoved) {
    const long me = static_cast<long>(::getpid());
    const pid_t gone = ::fork();
    if (gone == 0)
        _exit(0);
    ::waitpid(gone, nullptr, 0);
    // A reaped child's pid with any start time marks a folder whose process is gone.
    const std::string dead = tmp + "/" + TemporaryFolderPrefix(gone, 12345) + "aaaaaa";
    // This process's pid with a start time of 1, which does not match its real one, counts as a
    // reused pid, so the folder is removed too.
    const std::string reused = tmp + "/" + TemporaryFolderPrefix(me, 1) + "bbbbbb";
    // Pid and real start time both match, so this folder belongs to a running process and stays.
    const std::string alive =
        tmp + "/" + TemporaryFolderPrefix(me, ProcessStartTime(me)) + "cccccc";
    const std::string other = tmp + "/dorvik-notes";
    for (const std::string& folder : {dead, reused, alive, other}) {
        std::filesystem::create_directory(folder);
        test::WriteBytes(folder + "/list-data", {1, 2, 3});
    }
    // A plain file carrying a stale prefix is kept, since only folders are removed.
    test::WriteBytes(tmp + "/" + TemporaryFolderPrefix(gone, 1) + "file", {1});
    RemoveStaleTemporaryFolders();
    std::vector<std::string> kept = {FileNameOf(alive), "dorvik-notes",
                                     TemporaryFolderPrefix(gone, 1) + "file"};
    std::sort(kept.begin(), kept.end());
    // Only the live folder, the unrelated folder and the plain file remain, compared in sorted
    // order.
    EXPECT_EQ(Names(tmp), kept);
}

} // namespace
} // namespace dk
