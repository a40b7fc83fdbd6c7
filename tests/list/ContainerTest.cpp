/*
 * Tests packing and unpacking of lists, which are ZIP archives holding one entry. Archives are
 * built with libzip, and for the refusal cases they are patched byte by byte in both the central
 * directory and the local header. Unpacked bytes are gathered by the Collected sink, and packed
 * lists are read back both by libzip and by UnpackList. Each test has its own temporary tree whose
 * tmp folder is TMP, so it can check that nothing is left there.
 */
#include "TestSupport.h"
#include "list/ListPacking.h"
#include "list/ListPaths.h"
#include "list/ListUnpacking.h"
#include "list/TemporaryFolder.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <span>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

namespace dk {
namespace {

using test::ReadBytes;
using test::TempDir;

// The bytes repeat every 13 (i * 7 % 13), so they compress, and any lost or shifted byte shows in
// a comparison.
std::vector<std::uint8_t> SomeData(std::size_t size = 5000) {
    std::vector<std::uint8_t> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 % 13);
    return data;
}

// A ZIP archive made with libzip as another program would make it.
struct Entry {
    std::string name;
    std::vector<std::uint8_t> data;
    std::int32_t method = ZIP_CM_DEFLATE;
    // For a folder entry, zip_dir_add adds just the name, and its data and method go unused.
    bool folder = false;
};

void MakeArchive(const std::string& path, const std::vector<Entry>& entries) {
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    ASSERT_TRUE(archive);
    for (const Entry& e : entries) {
        if (e.folder) {
            ASSERT_GE(zip_dir_add(archive, e.name.c_str(), 0), 0);
            continue;
        }
        // With freep 0, libzip neither copies nor frees the buffer, so the entries must stay valid
        // until zip_close writes the archive.
        zip_source_t* source = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
        const zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, 0);
        ASSERT_GE(index, 0);
        ASSERT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), e.method, 0),
                  0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// The archive's only entry as libzip reads it.
std::vector<std::uint8_t> EntryData(const std::string& path, std::string* name = nullptr) {
    // Returns empty data when libzip cannot open the archive. The result is cut to the bytes
    // zip_fread gave, so a short or failed read shows as unequal data.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    if (!archive)
        return {};
    zip_stat_t st;
    zip_stat_index(archive, 0, 0, &st);
    if (name)
        *name = st.name;
    std::vector<std::uint8_t> data(st.size);
    zip_file_t* file = zip_fopen_index(archive, 0, 0);
    const zip_int64_t n = zip_fread(file, data.data(), data.size());
    zip_fclose(file);
    zip_discard(archive);
    data.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return data;
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The top byte is widened before its shift, since as an int a byte of 0x80 or more shifted by
    // 24 would reach the sign bit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}
void SetU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Where the first entry's fields are: its central directory record and its
// local header (both hold flags, CRC and sizes).
struct EntryHeaders {
    std::size_t central;
    std::size_t local;
};
EntryHeaders FindHeaders(const std::vector<std::uint8_t>& b) {
    // The end of central directory record is 22 bytes when there is no archive comment, and
    // searching backward for its signature passes any comment. Its offset 16 holds where the
    // central directory starts, and the first central record's offset 42 holds where its local
    // header is.
    std::size_t eocd = b.size() - 22;
    while (U32(b, eocd) != 0x06054b50)
        --eocd;
    const std::size_t central = U32(b, eocd + 16);
    return {central, U32(b, central + 42)};
}

// The order must match the offset tables in Patch and Read32, which the enum value indexes.
enum class Field { Flags, Crc, PackedSize, Size };
// Changes one field of the first entry, in both headers.
void Patch(const std::string& path, Field field, std::uint32_t value) {
    std::vector<std::uint8_t> b = ReadBytes(path);
    const EntryHeaders at = FindHeaders(b);
    // Central and local offsets for each Field: flags at 8 and 6, CRC at 16 and 14, compressed
    // size at 20 and 18, size at 24 and 22.
    const std::pair<std::size_t, std::size_t> offsets[] = {{8, 6}, {16, 14}, {20, 18}, {24, 22}};
    const auto [central, local] = offsets[static_cast<int>(field)];
    if (field == Field::Flags) {
        // Only the low byte of the two-byte flags is written. A value of 1 sets bit 0, the ZIP
        // encryption flag, and clears the rest of that byte.
        b[at.central + central] = static_cast<std::uint8_t>(value);
        b[at.local + local] = static_cast<std::uint8_t>(value);
    } else {
        SetU32(b, at.central + central, value);
        SetU32(b, at.local + local, value);
    }
    test::WriteBytes(path, b);
}

// Reads the central directory copy only; Patch keeps both copies equal.
std::uint32_t Read32(const std::string& path, Field field) {
    const std::vector<std::uint8_t> b = ReadBytes(path);
    const std::size_t offsets[] = {8, 16, 20, 24};
    return U32(b, FindHeaders(b).central + offsets[static_cast<int>(field)]);
}

using test::Names;

// Keeps what an unpack hands over.
class Collected final : public DataSink {
public:
    // Records that Begin was called and the size it declared, which the tests compare with the
    // real data's size.
    void Begin(std::uint64_t size) override {
        begun = true;
        declared = size;
    }
    bool Take(std::span<const std::uint8_t> piece) override {
        bytes.insert(bytes.end(), piece.begin(), piece.end());
        ++pieces;
        // Returning false once stopAfter bytes are held asks the unpacking to stop. With SIZE_MAX,
        // this never happens.
        return bytes.size() < stopAfter;
    }
    std::vector<std::uint8_t> bytes;
    std::size_t pieces = 0;
    std::size_t stopAfter = SIZE_MAX;
    bool begun = false;
    std::uint64_t declared = 0;
};

struct Unpacked {
    Result<ContainerCode> result;
    std::vector<std::uint8_t> data;
};

Unpacked Unpack(const std::string& list) {
    Collected sink;
    Result<ContainerCode> result = UnpackList(list, sink);
    return {std::move(result), std::move(sink.bytes)};
}

// What this process has written through system calls so far, to files,
// pipes or terminals alike.
std::uint64_t CharactersWritten() {
    // The wchar line of /proc/self/io counts the bytes handed to write calls. If the file cannot
    // be read, this returns 0 on both calls, so the difference is 0.
    std::FILE* io = std::fopen("/proc/self/io", "r");
    if (!io)
        return 0;
    char line[128];
    std::uint64_t written = 0;
    while (std::fgets(line, sizeof line, io))
        if (std::strncmp(line, "wchar:", 6) == 0)
            written = std::strtoull(line + 6, nullptr, 10);
    std::fclose(io);
    return written;
}

class Container : public ::testing::Test {
protected:
    TempDir dir;
    std::string lists = dir / "lists";
    std::string tmp = dir / "tmp";
    // Declared after tmp, whose c_str it takes, since members are built in declaration order.
    test::ScopedEnv tmpVar{"TMP", tmp.c_str()};
    test::ScopedEnv tempVar{"TEMP", nullptr};
    void SetUp() override {
        // Made before each test, so Names(tmp) starts empty and lists holds only what the test
        // puts there.
        std::filesystem::create_directory(lists);
        std::filesystem::create_directory(tmp);
    }
};

TEST_F(Container, InflatesTheEntryWithoutWritingAnythingAndLeavesTheListAlone) {
    const std::string list = lists + "/photos.dk";
    MakeArchive(list, {{"data", SomeData()}});
    const auto before = ReadBytes(list);
    // The stat before the open gives the stamp the source must report and the modification time
    // that must not change.
    struct stat info {};
    ::stat(list.c_str(), &info);

    Collected sink;
    const std::uint64_t writtenBefore = CharactersWritten();
    std::shared_ptr<const ListSource> source;
    // UnpackList hands back the list's source through the last argument, and its stamp is checked
    // below.
    const Result<ContainerCode> result =
        UnpackList(list, sink, InflateOn::OwnThread, false, &source);
    // Not a byte of the data (5,000 of them) goes anywhere. (A sanitizer's
    // runtime probes memory with 16-byte writes to a pipe of its own.)
    EXPECT_LT(CharactersWritten() - writtenBefore, 256u) << "an open writes nothing anywhere";
    ASSERT_EQ(result.Code, ContainerCode::Done) << result.Detail;
    EXPECT_TRUE(sink.begun);
    EXPECT_EQ(sink.declared, SomeData().size());
    EXPECT_EQ(sink.bytes, SomeData());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->Stamp(), StampOf(info));
    EXPECT_TRUE(Names(tmp).empty()) << "no temporary folder either";

    EXPECT_EQ(ReadBytes(list), before) << "opening never writes the list";
    EXPECT_EQ(Names(lists), std::vector<std::string>{"photos.dk"});
    struct stat after {};
    ::stat(list.c_str(), &after);
    // Comparing the nanoseconds catches even a rewrite within the same second.
    EXPECT_EQ(after.st_mtim.tv_nsec, info.st_mtim.tv_nsec);
    std::string name;
    // libzip must still find the entry under its name, "data".
    EntryData(list, &name);
    EXPECT_EQ(name, "data");
}

TEST_F(Container, DataLongerThanTheBuffersComesWholeInOrder) {
    // Repeats reach back across the inflater's buffer boundaries; each
    // method's stream arrives in several pieces.
    std::vector<std::uint8_t> data(5u << 20);
    // After the first 20,000 random bytes, three bytes in four copy one from up to 20,000 back,
    // which is within deflate's 32 KiB window.
    std::mt19937 random(7);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = i >= 20000 && random() % 4 ? data[i - 1 - random() % 20000]
                                             : static_cast<std::uint8_t>(random());
    for (const std::int32_t method : {ZIP_CM_DEFLATE, ZIP_CM_STORE}) {
        // ZIP_TRUNCATE makes each pass start from a new archive at the same path.
        MakeArchive(lists + "/long.dk", {{"a", data, method}});
        Collected sink;
        const Result<ContainerCode> result = UnpackList(lists + "/long.dk", sink);
        ASSERT_EQ(result.Code, ContainerCode::Done) << method << ": " << result.Detail;
        EXPECT_GT(sink.pieces, 2u) << method;
        EXPECT_TRUE(sink.bytes == data) << method;
    }
}

TEST_F(Container, AReceiverThatWantsNoMoreStopsTheUnpacking) {
    MakeArchive(lists + "/long.dk", {{"a", std::vector<std::uint8_t>(4u << 20, 'x')}});
    Collected sink;
    // After the first Take the sink holds one byte, so it refuses, and a count of one piece shows
    // that nothing more was handed over.
    sink.stopAfter = 1;
    EXPECT_EQ(UnpackList(lists + "/long.dk", sink).Code, ContainerCode::Stopped);
    EXPECT_EQ(sink.pieces, 1u);
}

TEST_F(Container, BaseNameCutsAtTheFirstOccurrenceOfTheExtension) {
    // The extension matches regardless of case and only in the file name: "/x.dk/y/list.DK" gives
    // "list". "a.dk.old.dk" is cut at the first ".dk", and "archive.tar.gz" loses only ".gz".
    const std::pair<const char*, const char*> cases[] = {{"/x/photos.dk", "photos"},
                                                         {"/x/a.dk.old.dk", "a"},
                                                         {"noext", "noext"},
                                                         {"/x.dk/y/list.DK", "list"},
                                                         {"/x/archive.tar.gz", "archive.tar"}};
    for (const auto& [path, base] : cases)
        EXPECT_EQ(BaseName(path), base) << path;
}

TEST_F(Container, TheTemporaryFolderIsTmpThenTempThenTmpdir) {
    const std::string temp = dir / "temp", tmpdir = dir / "tmpdir";
    std::filesystem::create_directory(temp);
    std::filesystem::create_directory(tmpdir);
    struct Case {
        const char* tmp;
        const char* temp;
        const char* tmpdir;
        std::string expected;
    };
    // Each row passes nullptr for one more variable, and the folder must then come from the next
    // one in line.
    const Case cases[] = {
        {tmp.c_str(), temp.c_str(), tmpdir.c_str(), tmp},
        {nullptr, temp.c_str(), tmpdir.c_str(), temp},
        {nullptr, nullptr, tmpdir.c_str(), tmpdir},
    };
    for (const Case& c : cases) {
        test::ScopedEnv a("TMP", c.tmp), b("TEMP", c.temp), d("TMPDIR", c.tmpdir);
        TemporaryFolder folder;
        const Result<TemporaryCode> made = folder.Make();
        ASSERT_TRUE(made.Done()) << made.Detail;
        // rfind(..., 0) == 0 holds only when the path starts with the expected folder followed by
        // "/dorvik-".
        EXPECT_EQ(folder.Path().rfind(c.expected + "/dorvik-", 0), 0u) << folder.Path();
        struct stat info {};
        ::stat(folder.Path().c_str(), &info);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << "nobody else can reach what is in it";
    }
    // Each TemporaryFolder is destroyed at the end of its pass, so empty folders show it removed
    // what it made.
    EXPECT_TRUE(Names(tmp).empty() && Names(temp).empty() && Names(tmpdir).empty());
}

TEST_F(Container, AMissingTemporaryFolderDoesNotMatterToOpening) {
    MakeArchive(lists + "/photos.dk", {{"x", SomeData()}});
    // TMP now names a folder that does not exist, and the open must not depend on it.
    test::ScopedEnv missing("TMP", (dir / "gone").c_str());
    const Unpacked unpacked = Unpack(lists + "/photos.dk");
    ASSERT_EQ(unpacked.result.Code, ContainerCode::Done) << unpacked.result.Detail;
    EXPECT_EQ(unpacked.data, SomeData());
}

TEST_F(Container, AReadOnlyListOnReadOnlyMediaOpens) {
    const std::string list = lists + "/cd.dk";
    MakeArchive(list, {{"x", SomeData()}});
    ::chmod(list.c_str(), 0444);
    ::chmod(lists.c_str(), 0555);
    const Unpacked unpacked = Unpack(list);
    ::chmod(lists.c_str(), 0755);
    ASSERT_EQ(unpacked.result.Code, ContainerCode::Done) << unpacked.result.Detail;
    EXPECT_EQ(unpacked.data, SomeData());
}

TEST_F(Container, UnusableFilesAreRefusedAndLeaveNothingBehind) {
    const std::string list = lists + "/bad.dk";
    const auto data = SomeData(60000);
    struct Case {
        const char* what;
        std::function<void()> make;
        ContainerCode error;
    };
    const Case cases[] = {
        {"missing file", [] {}, ContainerCode::ArchiveUnreadable},
        {"a folder", [&] { std::filesystem::create_directory(list); },
         ContainerCode::ArchiveUnreadable},
        {"a FIFO", [&] { ::mkfifo(list.c_str(), 0600); }, ContainerCode::ArchiveUnreadable},
        {"not a ZIP archive", [&] { test::WriteBytes(list, SomeData(3000)); },
         ContainerCode::ArchiveUnreadable},
        {"empty archive",
         [&] {
             // A bare end of central directory record, made of the signature and zeros, so the
             // archive declares no entries.
             std::vector<std::uint8_t> eocd(22, 0);
             SetU32(eocd, 0, 0x06054b50);
             test::WriteBytes(list, eocd);
         },
         ContainerCode::EntryCount},
        {"two entries",
         [&] {
             MakeArchive(list, {{"a", data}, {"b", data}});
         },
         ContainerCode::EntryCount},
        {"a folder entry",
         [&] {
             MakeArchive(list, {{"dir/", {}, 0, true}});
         },
         ContainerCode::EntryIsFolder},
        {"encrypted entry",
         [&] {
             MakeArchive(list, {{"a", data}});
             // Bit 0 of the flags marks the entry as encrypted.
             Patch(list, Field::Flags, 1);
         },
         ContainerCode::EntryEncrypted},
        {"CRC mismatch",
         [&] {
             MakeArchive(list, {{"a", data}});
             // Flipping the lowest bit of the CRC leaves the data whole but makes its check value
             // wrong.
             Patch(list, Field::Crc, Read32(list, Field::Crc) ^ 1);
         },
         ContainerCode::EntryCorrupt},
        {"CRC mismatch, stored",
         [&] {
             MakeArchive(list, {{"a", data, ZIP_CM_STORE}});
             Patch(list, Field::Crc, Read32(list, Field::Crc) ^ 1);
         },
         ContainerCode::EntryCorrupt},
        {"declared size above what deflate can produce",
         [&] {
             MakeArchive(list, {{"a", data}});
             // Deflate expands by at most about 1,032 to 1, so (packed size + 2) * 1,032 is more
             // than the packed bytes can yield.
             Patch(list, Field::Size, (Read32(list, Field::PackedSize) + 2) * 1032);
         },
         ContainerCode::EntryTooLarge},
        {"declared size larger than the data",
         [&] {
             MakeArchive(list, {{"a", data}});
             // With 60,000 bytes of data, declaring 600 more or 600 fewer makes the stream end
             // before or run past the declared size.
             Patch(list, Field::Size, Read32(list, Field::Size) + 600);
         },
         ContainerCode::EntryCorrupt},
        {"declared size smaller than the data",
         [&] {
             MakeArchive(list, {{"a", data}});
             Patch(list, Field::Size, Read32(list, Field::Size) - 600);
         },
         ContainerCode::EntryCorrupt},
        {"compressed size beyond the file",
         [&] {
             MakeArchive(list, {{"a", data}});
             // A compressed size of 0x7FFFFFFF lies far past the end of this archive.
             Patch(list, Field::PackedSize, 0x7FFFFFFF);
         },
         ContainerCode::EntryCorrupt},
    };
    for (const Case& c : cases) {
        // remove_all also clears the folder left by the folder case, and the missing-file case
        // needs nothing to be there.
        std::filesystem::remove_all(list);
        c.make();
        const Result<ContainerCode> result = Unpack(list).result;
        EXPECT_EQ(result.Code, c.error) << c.what << ": " << result.Detail;
        EXPECT_TRUE(Names(tmp).empty()) << c.what;
    }
}

TEST_F(Container, OtherCompressionMethodsAreReadThroughLibzip) {
    std::vector<std::int32_t> methods = {ZIP_CM_STORE};
    // bzip2 is tried only when this libzip was built to read it.
    if (zip_compression_method_supported(ZIP_CM_BZIP2, 0))
        methods.push_back(ZIP_CM_BZIP2);
    for (const std::int32_t method : methods) {
        MakeArchive(lists + "/m.dk", {{"a", SomeData(70000), method}});
        const Unpacked unpacked = Unpack(lists + "/m.dk");
        ASSERT_EQ(unpacked.result.Code, ContainerCode::Done) << method;
        EXPECT_EQ(unpacked.data, SomeData(70000)) << method;
    }
}

TEST_F(Container, EveryMethodIsHeldToItsDeclaredSize) {
    if (!zip_compression_method_supported(ZIP_CM_BZIP2, 0))
        GTEST_SKIP() << "this libzip reads no bzip2";
    // 64 MiB of zeros shrink to a few hundred bytes with bzip2.
    const std::vector<std::uint8_t> zeros(64u << 20, 0);
    const std::string list = lists + "/bomb.dk";
    struct Case {
        const char* what;
        std::function<std::uint32_t()> size;
        ContainerCode error;
    };
    const Case cases[] = {
        {"stream runs past a small declared size", [] { return 1000u; },
         ContainerCode::EntryCorrupt},
        {"declared size beyond what bzip2 can produce",
         [&] { return (Read32(list, Field::PackedSize) + 2) * 1600000u; },
         ContainerCode::EntryTooLarge},
    };
    for (const Case& c : cases) {
        // The archive is rebuilt on each pass, since Patch changed the previous one.
        MakeArchive(list, {{"a", zeros, ZIP_CM_BZIP2}});
        Patch(list, Field::Size, c.size());
        const Result<ContainerCode> result = Unpack(list).result;
        EXPECT_EQ(result.Code, c.error) << c.what << ": " << result.Detail;
        EXPECT_TRUE(Names(tmp).empty()) << c.what;
    }
}

TEST_F(Container, AnEmptyEntryUnpacksToNothing) {
    MakeArchive(lists + "/empty.dk", {{"a", {}}});
    Collected sink;
    const Result<ContainerCode> result = UnpackList(lists + "/empty.dk", sink);
    ASSERT_EQ(result.Code, ContainerCode::Done);
    // Begin is called even when there is no data, and it declares 0.
    EXPECT_TRUE(sink.begun);
    EXPECT_EQ(sink.declared, 0u);
    EXPECT_TRUE(sink.bytes.empty());
}

TEST_F(Container, PackReplacesTheListWithOneDeflatedEntry) {
    const std::string list = lists + "/photos.dk";
    // Two entries that must be replaced, and a mode of 0640 that the new list must keep.
    MakeArchive(list, {{"old", SomeData(10)}, {"older", SomeData(20)}});
    ::chmod(list.c_str(), 0640);
    const std::string data = dir / "data";
    test::WriteBytes(data, SomeData(200000));
    ASSERT_EQ(PackList(data, list).Code, ContainerCode::Done);

    std::string name;
    EXPECT_EQ(EntryData(list, &name), SomeData(200000));
    // The entry is named after the list's BaseName, "photos".
    EXPECT_EQ(name, "photos");
    struct stat info {};
    ::stat(list.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the list keeps its permissions";
    EXPECT_EQ(Names(lists), std::vector<std::string>{"photos.dk"}) << "no temporary left";
    EXPECT_EQ(Unpack(list).data, SomeData(200000));
}

TEST_F(Container, LargeDataPacksAcrossCoresIntoOneValidStream) {
    // Big enough to be split between threads; libzip inflates it with zlib.
    std::vector<std::uint8_t> data(40u << 20);
    std::mt19937 random(3);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = (i % 600 < 40) ? static_cast<std::uint8_t>('a' + random() % 26) : 0;
    test::WriteBytes(dir / "data", data);
    ASSERT_EQ(PackList(dir / "data", lists + "/big.dk").Code, ContainerCode::Done);
    EXPECT_EQ(EntryData(lists + "/big.dk"), data);
    EXPECT_TRUE(Unpack(lists + "/big.dk").data == data) << "and so does ours";
}

TEST_F(Container, AFailedPackLeavesTheOldListIntact) {
    const std::string list = lists + "/keep.dk";
    MakeArchive(list, {{"x", SomeData()}});
    const auto before = ReadBytes(list);
    // Data that does not compress, and a file size limit below it: the new
    // archive cannot be completed.
    std::vector<std::uint8_t> noise(1 << 20);
    std::mt19937 random(5);
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(random());
    test::WriteBytes(dir / "noise", noise);
    // The limit is set in a forked child so that the test process keeps writing freely; the child
    // reports only through its exit status.
    const pid_t child = ::fork();
    if (child == 0) {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        // 256 KiB is well below the 1 MiB of random noise, which deflate cannot shrink.
        const rlimit limit{256 * 1024, 256 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // _exit skips the atexit handlers and static destructors that the child shares with the
        // test process.
        _exit(PackList(dir / "noise", list).Code == ContainerCode::ArchiveWriteFailed ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadBytes(list), before);
    EXPECT_EQ(Names(lists), std::vector<std::string>{"keep.dk"});

    // A missing data file is refused, and the list again stays as it was.
    EXPECT_EQ(PackList(dir / "missing", list).Code, ContainerCode::DataFileUnreadable);
    EXPECT_EQ(ReadBytes(list), before);
}

TEST_F(Container, AReadOnlyListIsNotReplaced) {
    // Root too: a list without any write permission is protected on purpose.
    const std::string list = lists + "/ro.dk";
    MakeArchive(list, {{"x", SomeData()}});
    ::chmod(list.c_str(), 0444);
    test::WriteBytes(dir / "data", SomeData(10));
    EXPECT_EQ(PackList(dir / "data", list).Code, ContainerCode::ListReadOnly);
    // libzip still reads the old entry's data.
    EXPECT_EQ(EntryData(list), SomeData());
}

bool HasZip64Record(const std::string& path) {
    const std::vector<std::uint8_t> b = ReadBytes(path);
    // Looks for the ZIP64 end of central directory signature at every offset.
    for (std::size_t i = 0; i + 4 <= b.size(); ++i)
        if (U32(b, i) == 0x06064b50)
            return true;
    return false;
}

TEST_F(Container, Zip64OnlyWhenTheDataNeedsIt) {
    test::WriteBytes(dir / "small", SomeData(100000));
    ASSERT_EQ(PackList(dir / "small", lists + "/small.dk").Code, ContainerCode::Done);
    EXPECT_FALSE(HasZip64Record(lists + "/small.dk"));
    // 0xFFFFFFFF in the size field would mean that the real size is kept in a ZIP64 field.
    EXPECT_NE(Read32(lists + "/small.dk", Field::Size), 0xFFFFFFFFu);

    // Just over 4 GiB of (sparse, so cheap) zero bytes.
    const std::uint64_t size = (4ull << 30) + 4096;
    // Extending the file with ftruncate makes it read as zeros without writing them.
    const int fd = ::open((dir / "huge").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
    ASSERT_EQ(PackList(dir / "huge", lists + "/huge.dk").Code, ContainerCode::Done);
    // The 4 GiB source is removed as soon as the pack is done.
    std::filesystem::remove(dir / "huge");
    EXPECT_TRUE(HasZip64Record(lists + "/huge.dk"));
    zip_t* archive = zip_open((lists + "/huge.dk").c_str(), ZIP_RDONLY, nullptr);
    ASSERT_TRUE(archive);
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(archive, 0, 0, &st), 0);
    // libzip's stat must report the full size, more than 32 bits can hold.
    EXPECT_EQ(st.size, size);
    zip_discard(archive);
}

} // namespace
} // namespace dk
