#include "catalogue/DirectoryScan.h"
#include "TestSupport.h"
#include "list/ExtendedSize.h"
#include "list/OpenList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace dk {
namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& path, std::size_t bytes) {
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
}

// A time of our choosing on a file, and its text as a record holds it.
std::string SetModified(const std::string& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
    std::tm parts{};
    localtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &parts);
    return text;
}

// What a record says, in one line, for comparing whole trees at once.
struct Seen {
    char kind;
    std::uint64_t size;
    std::int32_t level;
    std::int32_t lastChildIndex;
    std::uint8_t attributes;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << seen.kind << " size=" << seen.size << " level=" << seen.level
               << " lci=" << seen.lastChildIndex << " attr=" << int(seen.attributes);
}

} // namespace

void PrintTo(const ScanFailure& failure, std::ostream* out) {
    *out << failure.Path << ": " << failure.Reason;
}

namespace {

// Every record of a loaded list by its path below the root ("a/b"), in file order.
std::vector<std::pair<std::string, Seen>> Records(const ListDocument& document) {
    std::vector<std::pair<std::string, Seen>> records;
    std::vector<std::string> paths(document.NodeCount());
    for (std::size_t i = 1; i < document.NodeCount(); ++i) {
        const ListNode& node = document.Node(i);
        const std::string& parent = paths[document.IndexOf(*node.Parent)];
        paths[i] = (parent.empty() ? "" : parent + "/") + std::string(node.Record->Name());
        const ListRecord r = node.Record->Bytes();
        records.push_back({paths[i],
                           {r.Kind(), ExtendedToCount(r.SizeBytes()).value_or(~0ull), r.Level(),
                            r.LastChildIndex(), r.Attributes()}});
    }
    return records;
}

class Scan : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string tree = dir / "tree";

    void SetUp() override { fs::create_directory(tree); }

    // The scan's report, with how it went beside it.
    struct Scanned : ScanReport {
        Result<ScanCode> Outcome;
        bool Written() const { return Outcome.Done(); }
    };

    Scanned ScanTree(std::vector<std::uint8_t>& data, const ScanOptions& options = {}) {
        MemoryOutput out;
        Scanned scanned;
        scanned.Outcome = ScanDirectory(tree, test::Cp1251(), out, scanned, options);
        data = std::move(out.Bytes);
        return scanned;
    }
};

TEST_F(Scan, RecordsTheTreeAsTheReaderExpectsIt) {
    fs::create_directories(tree + "/docs/old");
    fs::create_directory(tree + "/.cache");
    WriteFile(tree + "/docs/report.txt", 1500);
    WriteFile(tree + "/docs/old/a.bin", 70000);
    WriteFile(tree + "/zeta", 3);
    WriteFile(tree + "/.profile", 10);
    WriteFile(tree + "/Отчёт.doc", 5);
    WriteFile(tree + "/locked", 7);
    ::chmod((tree + "/locked").c_str(), 0444);
    ASSERT_EQ(::symlink("docs", (tree + "/link").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (tree + "/dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo((tree + "/pipe").c_str(), 0644), 0);

    std::vector<std::uint8_t> data;
    const Scanned result = ScanTree(data);
    ASSERT_TRUE(result.Written()) << result.Outcome.Detail;
    EXPECT_EQ(result.Folders, 4u);
    EXPECT_EQ(result.Files, 9u);
    EXPECT_TRUE(result.Unreadable.empty());
    EXPECT_EQ(result.Unencodable.Count, 0u);

    const auto document = test::Load(data);
    const ListRecord root = document->Root()->Record->Bytes();
    EXPECT_EQ(root.Name(), tree);
    EXPECT_EQ(root.Kind(), KindFolder);
    EXPECT_EQ(root.Level(), 0);
    EXPECT_EQ(root.LastChildIndex(), 8);
    EXPECT_EQ(ExtendedToCount(root.SizeBytes()), 1500u + 70000 + 3 + 10 + 5 + 7);
    EXPECT_EQ(document->HeaderText().rfind("Dorvik.light scan of " + tree + ", ", 0), 0u);

    // Folders first, then files, each in byte order; links, FIFOs and
    // other special files are files of size 0 and nothing is followed.
    using R = std::pair<std::string, Seen>;
    const std::uint8_t A = attr::Archive, H = attr::Hidden, RO = attr::ReadOnly;
    EXPECT_EQ(Records(*document), (std::vector<R>{
                                      {".cache", {'D', 0, 1, -1, H}},
                                      {"docs", {'D', 71500, 1, 1, 0}},
                                      {"docs/old", {'D', 70000, 2, 0, 0}},
                                      {"docs/old/a.bin", {'F', 70000, 3, -1, A}},
                                      {"docs/report.txt", {'F', 1500, 2, -1, A}},
                                      {".profile", {'F', 10, 1, -1, A | H}},
                                      {"dangling", {'F', 0, 1, -1, A}},
                                      {"link", {'F', 0, 1, -1, A}},
                                      {"locked", {'F', 7, 1, -1, A | RO}},
                                      {"pipe", {'F', 0, 1, -1, A}},
                                      {"zeta", {'F', 3, 1, -1, A}},
                                      {test::Enc("Отчёт.doc"), {'F', 5, 1, -1, A}},
                                  }));
}

TEST_F(Scan, WritesTimesAsRecordTexts) {
    WriteFile(tree + "/old.txt", 1);
    const std::string modified = SetModified(tree + "/old.txt", 1044072306); // 2003
    struct stat before {};
    ASSERT_EQ(::stat((tree + "/old.txt").c_str(), &before), 0);

    std::vector<std::uint8_t> data;
    ASSERT_TRUE(ScanTree(data).Written());
    const auto document = test::Load(data);
    const ListRecord file = document->Root()->Children[0]->Record->Bytes();
    EXPECT_EQ(file.Modified(), modified);
    // The birth time where the file system keeps one, else the status
    // change; both are now-ish here, unlike the modification time.
    EXPECT_EQ(file.Created().size(), 19u);
    EXPECT_NE(file.Created(), modified);
    EXPECT_EQ(document->Root()->Record->Created().size(), 19u);
}

// 中文, 日本 and 한국 are all stored as "??": the second and third are
// reported, once each, by their names on disk and the way ls reaches them,
// and names that stay apart are not.
TEST_F(Scan, ReportsNamesThatComeOutEqualInTheCodePage) {
    for (const char* name : {"中文", "日本", "한국", "ok", "Ω"})
        WriteFile(tree + "/" + name, 1);
    fs::create_directory(tree + "/Ж");
    WriteFile(tree + "/Ж/Ψ", 1); // "?" as Ω is, but in another folder
    std::vector<std::uint8_t> data;
    const Scanned result = ScanTree(data);
    ASSERT_TRUE(result.Written());
    EXPECT_EQ(result.Collided.Count, 2u);
    EXPECT_EQ(result.Collided.First,
              (std::vector<std::string>{tree + "/日本 (??#2)", tree + "/한국 (??#3)"}));
}

TEST_F(Scan, StoresUnencodableNamesWithQuestionMarksAndCountsThem) {
    WriteFile(tree + "/日本.txt", 1);
    WriteFile(tree + "/what?.txt", 1); // a "?" of its own is no loss
    WriteFile(tree + "/bad\xff", 1);   // no UTF-8 at all
    fs::create_directory(tree + "/Ελλάδα");
    WriteFile(tree + "/Ελλάδα/ok", 1);

    std::vector<std::uint8_t> data;
    const Scanned result = ScanTree(data);
    ASSERT_TRUE(result.Written());
    EXPECT_EQ(result.Unencodable.Count, 3u);
    EXPECT_EQ(result.Unencodable.First,
              (std::vector<std::string>{tree + "/bad\xff", tree + "/Ελλάδα", tree + "/日本.txt"}));
    const auto document = test::Load(data);
    std::vector<std::string> names;
    for (const auto& [path, seen] : Records(*document))
        names.push_back(path);
    const std::string greek(6, '?');
    EXPECT_EQ(names,
              (std::vector<std::string>{greek, greek + "/ok", "bad?", "what?.txt", "??.txt"}));

    ScanOptions fewer;
    fewer.ProblemsKept = 1;
    const Scanned kept = ScanTree(data, fewer);
    EXPECT_EQ(kept.Unencodable.Count, 3u);
    EXPECT_EQ(kept.Unencodable.First.size(), 1u);
}

// A name is held only when the list gives it back as it is on disk. UTF-8
// keeps no stray byte (both "bad" names below are stored alike), Shift_JIS
// reads "\" as "¥", and a name that grows past the record's field is cut,
// here to the same bytes as its neighbour.
TEST_F(Scan, CountsEveryNameTheListDoesNotGiveBack) {
    const std::string stray(200, '\xff');
    const struct {
        const char* codePage;
        std::vector<std::string> names;
        std::uint64_t unencodable, collided;
    } cases[] = {
        {"UTF-8", {"bad\xff", "bad\xfe", "good", "Отчёт"}, 2, 1},
        {"SHIFT_JIS", {"back\\slash", "good", "漢字"}, 1, 0},
        {"UTF-8", {stray + "a", stray + "b"}, 2, 1},
    };
    for (const auto& c : cases) {
        fs::remove_all(tree);
        fs::create_directory(tree);
        for (const std::string& name : c.names)
            WriteFile(tree + "/" + name, 1);
        MemoryOutput out;
        ScanReport report;
        ASSERT_TRUE(ScanDirectory(tree, *TextCodec::Create(c.codePage), out, report).Done());
        EXPECT_EQ(report.Unencodable.Count, c.unencodable) << c.codePage << " " << c.names[0];
        EXPECT_EQ(report.Collided.Count, c.collided) << c.codePage << " " << c.names[0];
    }
}

TEST_F(Scan, GoesOnPastWhatCannotBeRead) {
    fs::create_directories(tree + "/gone/inner");
    fs::create_directories(tree + "/kept");
    WriteFile(tree + "/kept/vanishing", 1);
    WriteFile(tree + "/kept/staying", 1);

    // A folder that cannot be opened is listed empty and reported; a file
    // that vanishes between listing and looking is left out, silently.
    ScanOptions options;
    options.BeforeOpen = [&](const std::string& folder) {
        if (folder == tree + "/gone")
            fs::remove_all(folder);
    };
    options.AfterNamesRead = [&](const std::string& folder) {
        if (folder == tree + "/kept")
            fs::remove(folder + "/vanishing");
    };
    std::vector<std::uint8_t> data;
    const Scanned result = ScanTree(data, options);
    ASSERT_TRUE(result.Written()) << result.Outcome.Detail;
    EXPECT_EQ(result.Unreadable,
              (std::vector<ScanFailure>{{tree + "/gone", "No such file or directory"}}));
    const auto document = test::Load(data);
    std::vector<std::string> paths;
    for (const auto& [path, seen] : Records(*document))
        paths.push_back(path);
    EXPECT_EQ(paths, (std::vector<std::string>{"gone", "kept", "kept/staying"}));
}

TEST_F(Scan, AFolderReplacedWhileTheScanRunsIsNeverEntered) {
    // Outside the tree, what a swapped-in link would lead to.
    const std::string secret = dir / "secret";
    fs::create_directories(secret + "/b");
    WriteFile(secret + "/b/key", 1);
    WriteFile(secret + "/key", 1);
    const std::string other = dir / "other";
    fs::create_directory(other);
    WriteFile(other + "/key", 1);
    struct Case {
        std::string swapped;  // replaced just before this folder is opened
        std::string replaced; // what takes its place: a link, or a folder
        std::string withLink; // the link's target, when a link
        std::vector<std::string> paths;
        std::vector<ScanFailure> unreadable;
    };
    const Case cases[] = {
        // The parent of the folder about to be opened becomes a link: the
        // folder is still reached through the parent that was listed.
        {"a/b", "a", secret, {"a", "a/b", "a/b/inner"}, {}},
        {"a",
         "a",
         secret,
         {"a"},
         {{tree + "/a", "replaced by a symbolic link while the scan ran"}}},
        {"a", "a", "", {"a"}, {{tree + "/a", "replaced by another folder while the scan ran"}}},
    };
    for (const Case& c : cases) {
        fs::remove_all(tree);
        fs::remove_all(dir / "moved");
        fs::create_directories(tree + "/a/b");
        WriteFile(tree + "/a/b/inner", 1);
        ScanOptions options;
        options.BeforeOpen = [&](const std::string& folder) {
            if (folder != tree + "/" + c.swapped)
                return;
            fs::rename(tree + "/" + c.replaced, dir / "moved");
            if (c.withLink.empty())
                fs::create_directory_symlink(other, tree + "/" + c.replaced);
            else
                fs::create_directory_symlink(c.withLink, tree + "/" + c.replaced);
        };
        if (c.withLink.empty())
            options.BeforeOpen = [&](const std::string& folder) {
                if (folder != tree + "/" + c.swapped)
                    return;
                fs::rename(tree + "/" + c.replaced, dir / "moved");
                fs::create_directory(tree + "/" + c.replaced);
                WriteFile(tree + "/" + c.replaced + "/key", 1);
            };
        std::vector<std::uint8_t> data;
        const Scanned result = ScanTree(data, options);
        ASSERT_TRUE(result.Written()) << result.Outcome.Detail;
        std::vector<std::string> paths;
        for (const auto& [path, seen] : Records(*test::Load(data)))
            paths.push_back(path);
        EXPECT_EQ(paths, c.paths) << c.swapped;
        EXPECT_EQ(result.Unreadable, c.unreadable) << c.swapped;
    }
}

// A chain of `depth` folders "d" below `top`, every thousandth with a
// sibling folder "a" holding a file, and a file at the bottom, made from
// descriptors: its paths are too long to be used.
void MakeChain(const std::string& top, int depth) {
    int at = ::open(top.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(at, 0);
    for (int level = 0; level < depth; ++level) {
        ASSERT_EQ(::mkdirat(at, "d", 0755), 0) << level;
        if (level % 1000 == 0) {
            ASSERT_EQ(::mkdirat(at, "a", 0755), 0);
            ::close(::openat(at, "a/f", O_WRONLY | O_CREAT, 0644));
        }
        const int below = ::openat(at, "d", O_RDONLY | O_DIRECTORY);
        ::close(at);
        at = below;
        ASSERT_GE(at, 0);
    }
    ::close(::openat(at, "bottom", O_WRONLY | O_CREAT, 0644));
    ::close(at);
}

// GNU rm walks by descriptors too; std::filesystem would stop at the path
// length and leave the tree behind.
void RemoveChain(const std::string& top) {
    EXPECT_EQ(std::system(("rm -rf '" + top + "'").c_str()), 0);
}

TEST_F(Scan, ReadsATreeDeeperThanAPathCanBe) {
    // Well past the longest path the system resolves (4096 bytes).
    constexpr int Depth = 5000;
    MakeChain(tree, Depth);
    // Few descriptors as well as many: folders are opened again from
    // their ancestors and the tree comes out the same.
    std::vector<std::uint8_t> data[2];
    const std::size_t kept[2] = {0, 2};
    for (int i = 0; i < 2; ++i) {
        ScanOptions options;
        options.DescriptorsKept = kept[i];
        const Scanned result = ScanTree(data[i], options);
        ASSERT_TRUE(result.Written()) << result.Outcome.Detail;
        EXPECT_TRUE(result.Unreadable.empty()) << result.Unreadable[0].Reason;
        EXPECT_EQ(result.Folders, 1u + Depth + Depth / 1000);
        EXPECT_EQ(result.Files, 1u + Depth / 1000);
    }
    EXPECT_TRUE(
        std::equal(data[0].begin() + 256, data[0].end(), data[1].begin() + 256, data[1].end()));
    const auto document = test::Load(data[0]);
    const ListNode* bottom = &document->Node(document->NodeCount() - 1);
    EXPECT_EQ(bottom->Record->Name(), "bottom");
    EXPECT_EQ(bottom->Record->Bytes().Level(), Depth + 1);
    RemoveChain(tree);
}

TEST_F(Scan, ListsAFolderWithoutPermissionEmpty) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    fs::create_directories(tree + "/closed/inside");
    ::chmod((tree + "/closed").c_str(), 0);
    std::vector<std::uint8_t> data;
    const Scanned result = ScanTree(data);
    ::chmod((tree + "/closed").c_str(), 0755);
    ASSERT_TRUE(result.Written());
    EXPECT_EQ(result.Unreadable,
              (std::vector<ScanFailure>{{tree + "/closed", "Permission denied"}}));
    EXPECT_EQ(test::Load(data)->NodeCount(), 2u);
}

TEST_F(Scan, RefusesWhatIsNoFolderAndNamesTheRootAsAsked) {
    WriteFile(dir / "file", 1);
    MemoryOutput out;
    const std::pair<std::string, std::string> cases[] = {
        {dir / "file", dir / "file is not a folder"},
        {dir / "missing", dir / "missing is not a folder"},
        {"", "the folder to scan has no name"},
    };
    for (const auto& [path, says] : cases) {
        ScanReport report;
        const Result<ScanCode> result = ScanDirectory(path, test::Cp1251(), out, report);
        EXPECT_EQ(result.Code, ScanCode::NotAFolder) << path;
        EXPECT_EQ(result.Detail, says);
    }
    EXPECT_TRUE(out.Bytes.empty());

    ScanOptions named;
    named.RootName = "Диск D";
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(ScanTree(data, named).Written());
    const auto document = test::Load(data);
    EXPECT_EQ(document->Root()->Record->Name(), test::Enc("Диск D"));
    EXPECT_EQ(document->HeaderText().rfind(test::Enc("Dorvik.light scan of Диск D, "), 0), 0u);
}

TEST_F(Scan, ReadsTheSameTreeWithAnyNumberOfWorkers) {
    // Enough folders that several workers share them out of order.
    for (int a = 0; a < 12; ++a)
        for (int b = 0; b < 6; ++b) {
            const std::string folder = tree + "/f" + std::to_string(a) + "/g" + std::to_string(b);
            fs::create_directories(folder);
            WriteFile(folder + "/file", static_cast<std::size_t>(a * b));
        }
    std::vector<std::uint8_t> alone, shared;
    ScanOptions one, four;
    one.Workers = 1;
    four.Workers = 4;
    ASSERT_TRUE(ScanTree(alone, one).Written());
    ASSERT_TRUE(ScanTree(shared, four).Written());
    // The headers carry the time of the scan.
    EXPECT_TRUE(std::equal(alone.begin() + 256, alone.end(), shared.begin() + 256, shared.end()));
    EXPECT_EQ(alone.size(), 256u + 600 * (1 + 12 + 72 + 72));
}

TEST_F(Scan, WritesAListFileTheLoaderOpens) {
    fs::create_directory(tree + "/sub");
    WriteFile(tree + "/sub/a", 2048);
    const std::string list = dir / "tree.dk";
    test::ScopedEnv tmp("TMP", dir.Path().c_str());
    ScanReport report;
    const Result<ScanCode> result = ScanToListFile(tree, test::Cp1251(), list, report);
    ASSERT_TRUE(result.Done()) << result.Detail;

    OpenList loaded;
    const Result<LoadCode> opened = loaded.Open(list);
    ASSERT_TRUE(opened.Done()) << opened.Detail;
    using R = std::pair<std::string, Seen>;
    EXPECT_EQ(Records(loaded.Records()),
              (std::vector<R>{{"sub", {'D', 2048, 1, 0, 0}}, {"sub/a", {'F', 2048, 2, -1, 0x10}}}));
    // Nothing of ours is left beside the list or in the temporary folder.
    EXPECT_EQ(test::Names(dir.Path()), (std::vector<std::string>{"tree", "tree.dk"}));

    // A list that cannot be written leaves the old file as it was.
    const std::vector<std::uint8_t> before = test::ReadBytes(list);
    const Result<ScanCode> failed =
        ScanToListFile(tree, test::Cp1251(), dir / "no/such/folder.dk", report);
    EXPECT_EQ(failed.Code, ScanCode::WriteFailed);
    EXPECT_FALSE(failed.Detail.empty());
    EXPECT_EQ(ScanToListFile(dir / "missing", test::Cp1251(), list, report).Code,
              ScanCode::NotAFolder);
    EXPECT_EQ(test::ReadBytes(list), before);
}

TEST_F(Scan, AListThatCannotBeWrittenThereIsRefusedBeforeTheScan) {
    fs::create_directory(tree + "/sub");
    const std::string fifo = dir / "pipe", socketPath = dir / "socket", folder = dir / "folder";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    fs::create_directory(folder);
    const std::string linked = dir / "linked.dk";
    ASSERT_EQ(::symlink(fifo.c_str(), linked.c_str()), 0);
    struct Case {
        std::string out;
        std::string says;
    };
    const Case cases[] = {
        {fifo, "what is there is not a list file"},
        {socketPath, "what is there is not a list file"},
        {folder, "what is there is not a list file"},
        {linked, "what is there is not a list file"},
        {dir / "missing/list.dk", "No such file or directory"},
        {dir / "pipe/list.dk", "Not a directory"},
        {"", "the list file has no name"},
    };
    for (const Case& c : cases) {
        int opened = 0;
        ScanOptions options;
        options.BeforeOpen = [&](const std::string&) { ++opened; };
        ScanReport report;
        const Result<ScanCode> scanned =
            ScanToListFile(tree, test::Cp1251(), c.out, report, options);
        EXPECT_EQ(scanned.Code, ScanCode::WriteFailed) << c.out;
        EXPECT_NE(scanned.Detail.find(c.says), std::string::npos) << scanned.Detail;
        EXPECT_EQ(opened, 0) << c.out << ": refused before a folder was read";
    }
    struct stat info {};
    ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe is still a pipe";
    ASSERT_EQ(::lstat(socketPath.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode)) << "the socket is still a socket";
    EXPECT_TRUE(fs::is_directory(folder));
    ::close(listening);
}

// A file system that keeps no birth time may still say it knows one, as 0:
// the files under /usr were all dated 01.01.1970.
TEST(ScanTimes, AnUnknownBirthTimeFallsBackToTheStatusChange) {
    const struct {
        bool known;
        std::int64_t birth, change, created;
    } cases[] = {
        {true, 1'600'000'000, 1'700'000'000, 1'600'000'000},
        {true, 0, 1'700'000'000, 1'700'000'000},
        {false, 1'600'000'000, 1'700'000'000, 1'700'000'000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreationTime(c.known, c.birth, c.change), c.created) << c.known << c.birth;
}

} // namespace
} // namespace dk
