/*
 * Makes a folder tree from paths in the input, scans it to a list file in a chosen code page,
 * opens that list again and checks it against the tree as the file system gives it back.
 * FuzzScanNames takes the code page from the first byte and passes the rest to Scan. Scan runs
 * MakeTree, ScanToListFile and CompareWithTree, then the folder and path listing checks, in that
 * order. CompareWithTree walks the folders and the list's nodes side by side. This relies on
 * Entries giving the order the scan is meant to write. The workspace is cleared after each input.
 */
#include "ScanNamesFuzz.h"
#include "FuzzWorkspace.h"
#include "LsPaths.h"

#include "catalogue/DirectoryScan.h"
#include "list/ListRecord.h"
#include "list/OpenList.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <utility>
#include <vector>

namespace dk::fuzz {
namespace {

// MakeTree makes at most 48 paths of at most 6 names, so no more than 288 entries. The same
// product sizes ProblemsKept, so the report can keep every problem path a tree can hold.
constexpr std::size_t MaxPaths = 48, MaxDepth = 6, NameMax = 255;

constexpr const char* CodePages[] = {"WINDOWS-1251", "UTF-8",       "SHIFT_JIS",
                                     "CP866",        "ISO-2022-JP", "UTF-16"};

// Owns one descriptor and closes it when destroyed or reset. Copying is deleted so that no two
// objects close the same one. A negative value, as a failed open returns, means none is held.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // In MakeTree the openat argument is evaluated with the old descriptor before Reset closes it.
    // So the walk steps down one folder at a time with a single descriptor open.
    void Reset(int fd) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Makes each path of the description below `root`, folders opened from
// their parent's descriptor; a path through a file stops there.
void MakeTree(const std::string& root, std::string_view description) {
    std::size_t paths = 0;
    // Because of `<=`, a trailing zero byte gives one last empty path, and empty input gives one
    // empty path that makes nothing. For example, "a\0b/" gives the file "a" and the folder "b".
    // Empty paths count toward MaxPaths.
    for (std::size_t start = 0; start <= description.size() && paths < MaxPaths; ++paths) {
        std::size_t end = description.find('\0', start);
        if (end == std::string_view::npos)
            end = description.size();
        const std::string_view path = description.substr(start, end - start);
        start = end + 1;

        std::vector<std::string> names;
        for (std::size_t at = 0; at < path.size() && names.size() < MaxDepth;) {
            std::size_t slash = path.find('/', at);
            if (slash == std::string_view::npos)
                slash = path.size();
            const std::string_view name = path.substr(at, std::min(slash - at, NameMax));
            // "a//./b" gives the names "a" and "b".
            if (!name.empty() && name != "." && name != "..")
                names.emplace_back(name);
            at = slash + 1;
        }
        const bool endsInFolder = !path.empty() && path.back() == '/';
        Descriptor folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        for (std::size_t i = 0; i < names.size() && folder.get() >= 0; ++i) {
            const char* name = names[i].c_str();
            // A failed mkdirat is ignored. If a folder of that name exists, openat still opens it.
            // If a file has that name, O_DIRECTORY makes openat fail, the descriptor goes negative
            // and the path stops there.
            if (i + 1 < names.size() || endsInFolder) {
                ::mkdirat(folder.get(), name, 0700);
                folder.Reset(
                    ::openat(folder.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            } else {
                // O_EXCL leaves any entry already named so untouched, so a repeated path makes
                // nothing new.
                const int file =
                    ::openat(folder.get(), name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                if (file >= 0)
                    ::close(file);
            }
        }
    }
}

// A folder's entries as the scan should write them: folders first, each
// part in byte order of the names. True for a folder.
std::vector<std::pair<std::string, bool>> Entries(const std::string& folder) {
    std::vector<std::pair<std::string, bool>> entries;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // The stat is taken relative to the open folder and does not follow links. An entry whose
        // stat fails counts as a file.
        struct stat info {};
        const bool isFolder =
            ::fstatat(::dirfd(dir.get()), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(info.st_mode);
        entries.emplace_back(name, isFolder);
    }
    // The pairs are sorted by name, and std::string compares bytes as unsigned. stable_partition
    // then keeps that order within each part. For example, b (file), a (folder), c (folder)
    // becomes a, c, b.
    std::sort(entries.begin(), entries.end());
    std::stable_partition(entries.begin(), entries.end(), [](const auto& e) { return e.second; });
    return entries;
}

// The list holds the tree: each name non-empty and within its field, the
// names it does not give back (decoded) are the ones the scan reported as
// lost, and the names equal to an earlier one of their folder are as many
// as the scan reported.
std::string CompareWithTree(const std::string& tree, const ListDocument& document,
                            const TextCodec& codec, const ScanReport& report, bool& allHeld) {
    std::vector<std::string> lost;
    // `folders` starts at 1 for the tree's root.
    std::uint64_t collided = 0, folders = 1, files = 0;
    // A stack of folder paths, each with its list node. Children are matched by index, so both
    // sides must be in the same order.
    std::vector<std::pair<std::string, const ListNode*>> pending{{tree, document.Root()}};
    while (!pending.empty()) {
        const auto [path, node] = pending.back();
        pending.pop_back();
        const auto entries = Entries(path);
        if (entries.size() != node->Children.size())
            return path + " holds " + std::to_string(entries.size()) + " entries, the list " +
                   std::to_string(node->Children.size());
        // Names are views into the records' own bytes. Three names stored as the same bytes in one
        // folder count two collisions.
        std::unordered_set<std::string_view> stored;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto& [name, isFolder] = entries[i];
            const ListNode& child = *node->Children[i];
            const std::string_view bytes = child.Record->Name();
            if (child.Record->IsFolder() != isFolder)
                return path + "/" + name + " is listed as the other kind";
            if (bytes.empty() || bytes.size() >= ListRecord::NameSize)
                return path + "/" + name + " is stored as a name of " +
                       std::to_string(bytes.size()) + " bytes";
            // A name that does not decode back is collected rather than reported at once. It must
            // match what the scan itself reported as lost.
            if (codec.Decode(bytes) != name)
                lost.push_back(path + "/" + name);
            collided += stored.insert(bytes).second ? 0 : 1;
            if (isFolder)
                pending.emplace_back(path + "/" + name, &child);
            ++(isFolder ? folders : files);
        }
    }
    allHeld = lost.empty();
    // Both lists are sorted, so the order in which the two workers reported does not matter.
    std::vector<std::string> reported = report.Unencodable.First;
    std::sort(reported.begin(), reported.end());
    std::sort(lost.begin(), lost.end());
    if (report.Unencodable.Count != lost.size() || reported != lost)
        return "the scan reports " + std::to_string(report.Unencodable.Count) +
               " names it could not hold, the list does not give back " +
               std::to_string(lost.size());
    if (report.Collided.Count != collided)
        return "the scan reports " + std::to_string(report.Collided.Count) +
               " names equal to another, the list holds " + std::to_string(collided);
    if (report.Folders != folders || report.Files != files)
        return "the scan counts other folders or files than the tree holds";
    if (!report.Unreadable.empty())
        return "the scan could not read " + report.Unreadable[0].Path;
    return {};
}

FuzzOutcome Scan(const char* codePage, std::string_view description) {
    const std::unique_ptr<TextCodec> codec = TextCodec::Create(codePage);
    // A code page the codec cannot be made for ends the run with an empty outcome and no finding.
    if (!codec)
        return {};
    const std::string tree = Space().Path("tree");
    if (::mkdir(tree.c_str(), 0700) != 0)
        return {false, "cannot make " + tree};
    MakeTree(tree, description);

    const std::string listPath = Space().Path("scan.dk");
    ScanReport report;
    ScanOptions options;
    options.Workers = 2;
    options.ProblemsKept = MaxPaths * MaxDepth;
    const Result<ScanCode> scanned = ScanToListFile(tree, *codec, listPath, report, options);
    if (!scanned.Done())
        return {false, "the scan fails: " + scanned.Detail};
    OpenList list(TextCodec::Create(codePage));
    if (const Result<LoadCode> opened = list.Open(listPath); !opened.Done())
        return {false, "the scanned list does not open: " + opened.Detail};

    FuzzOutcome outcome;
    // outcome.Loaded is true only when every name decoded back.
    outcome.Finding = CompareWithTree(tree, list.Records(), *codec, report, outcome.Loaded);
    // The folder listing and path resolution checks run only on a list that matched the tree.
    if (outcome.Finding.empty()) {
        const LsPaths paths = ListEveryFolder(listPath, codePage);
        outcome.Finding =
            paths.Finding.empty() ? CheckResolvedPaths(listPath, codePage, paths) : paths.Finding;
    }
    return outcome;
}

} // namespace

FuzzOutcome FuzzScanNames(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return {};
    const char* codePage = CodePages[data[0] % std::size(CodePages)];
    FuzzOutcome outcome =
        Scan(codePage, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    // The workspace must be empty for the next input, or its mkdir of "tree" fails. The code page
    // is added to any finding afterwards.
    Space().Clear();
    if (!outcome.Finding.empty())
        outcome.Finding = std::string(codePage) + ": " + outcome.Finding;
    return outcome;
}

} // namespace dk::fuzz
