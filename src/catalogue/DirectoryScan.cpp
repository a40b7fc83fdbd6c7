#include "catalogue/DirectoryScan.h"

#include "list/ExtendedSize.h"
#include "list/ListPacking.h"
#include "list/ListRecord.h"
#include "list/TemporaryFolder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace dk {
namespace {

constexpr std::uint32_t NoFolder = UINT32_MAX;

// What the list needs of one directory entry, read by fstatat/statx.
struct Facts {
    char kind = KindFile;
    std::uint8_t attributes = 0;
    std::uint64_t size = 0;
    std::int64_t created = 0;
    std::int64_t modified = 0;
    std::uint64_t device = 0;
};

struct Entry {
    std::uint32_t nameOffset = 0;
    std::uint32_t nameSize = 0;
    Facts facts;
    std::uint32_t folder = NoFolder; // the folder's own listing, when one is read
    std::uint32_t listed = 0;        // its place among the names on disk, while read
};

// One folder's entries, names kept together in one string.
struct Folder {
    std::string path; // on disk; dropped once read
    std::string names;
    std::vector<Entry> entries;
    std::uint64_t total = 0;

    std::string_view Name(const Entry& entry) const {
        return std::string_view(names).substr(entry.nameOffset, entry.nameSize);
    }
};

// The entry's mode and facts from statx, which knows birth times, else from
// fstatat; false with `error` set when it cannot be looked at.
bool Stat(int dirFd, const char* name, std::uint32_t& mode, Facts& facts, int& error) {
#ifdef STATX_BTIME
    static std::atomic<bool> noStatx{false};
    if (!noStatx.load(std::memory_order_relaxed)) {
        struct statx info {};
        const unsigned mask =
            STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_BTIME;
        if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask, &info) == 0) {
            mode = info.stx_mode;
            facts.size = info.stx_size;
            facts.modified = info.stx_mtime.tv_sec;
            facts.created =
                (info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec : info.stx_ctime.tv_sec;
            facts.device = (std::uint64_t{info.stx_dev_major} << 32) | info.stx_dev_minor;
            return true;
        }
        if (errno != ENOSYS) {
            error = errno;
            return false;
        }
        noStatx = true;
    }
#endif
    struct stat info {};
    if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        error = errno;
        return false;
    }
    mode = info.st_mode;
    facts.size = static_cast<std::uint64_t>(info.st_size);
    facts.modified = info.st_mtime;
    facts.created = info.st_ctime;
    facts.device = info.st_dev;
    return true;
}

// Looks at `name` in the open folder `dirFd` without following a link; false
// when it is gone or cannot be looked at.
bool Look(int dirFd, const char* name, Facts& facts, int& error) {
    std::uint32_t mode = 0;
    if (!Stat(dirFd, name, mode, facts, error))
        return false;
    const bool folder = S_ISDIR(mode);
    facts.kind = folder ? KindFolder : KindFile;
    // Only a regular file's size is its content; a link's would be its target's
    // name and a device's is meaningless.
    if (!S_ISREG(mode))
        facts.size = 0;
    facts.attributes = folder ? 0 : attr::Archive;
    if ((mode & S_IWUSR) == 0 && !S_ISLNK(mode))
        facts.attributes |= attr::ReadOnly;
    if (name[0] == '.')
        facts.attributes |= attr::Hidden;
    return true;
}

// Times as the record's text, "DD.MM.YYYY HH:MM:SS" in local time. Converting
// each time through localtime_r is the slow part of writing a record, so the
// broken-down time of each quarter hour is kept: every time zone's offset is a
// whole number of quarter hours, so within one the clock only counts seconds.
class TimeTexts {
public:
    std::string Text(std::int64_t when) {
        const std::int64_t quarter = when >= 0 ? when / 900 : (when - 899) / 900;
        Slot& slot = slots_[static_cast<std::uint64_t>(quarter) % slots_.size()];
        if (!slot.valid || slot.quarter != quarter) {
            const std::time_t start = static_cast<std::time_t>(quarter * 900);
            slot.valid = localtime_r(&start, &slot.parts) != nullptr;
            slot.quarter = quarter;
            if (!slot.valid)
                return {};
        }
        std::tm parts = slot.parts;
        const int within = static_cast<int>(when - quarter * 900);
        parts.tm_sec += within % 60;
        parts.tm_min += within / 60 + parts.tm_sec / 60;
        parts.tm_sec %= 60;
        const int year = parts.tm_year + 1900;
        if (year < 0 || year > 9999)
            return {};
        // Digit by digit: printf's parsing of the format would be most of the
        // time spent here.
        char text[19];
        auto put = [&text](int at, int value) {
            text[at] = static_cast<char>('0' + value / 10);
            text[at + 1] = static_cast<char>('0' + value % 10);
        };
        put(0, parts.tm_mday);
        text[2] = '.';
        put(3, parts.tm_mon + 1);
        text[5] = '.';
        put(6, year / 100);
        put(8, year % 100);
        text[10] = ' ';
        put(11, parts.tm_hour);
        text[13] = ':';
        put(14, parts.tm_min);
        text[16] = ':';
        put(17, parts.tm_sec);
        return std::string(text, sizeof text);
    }

private:
    struct Slot {
        std::int64_t quarter = 0;
        bool valid = false;
        std::tm parts{};
    };
    std::array<Slot, 4096> slots_{};
};

class Scan {
public:
    Scan(const TextCodec& codec, const ScanOptions& options) : codec_(codec), options_(options) {
        // Names that are plain ASCII need no conversion when the code page
        // keeps ASCII as it is, which is nearly every name on most disks.
        std::string ascii;
        for (char c = 0x20; c < 0x7f; ++c)
            ascii += c;
        asciiKept_ = codec.Encode(ascii) == ascii;
    }

    // Reads the whole tree below the root folder at `path`.
    void Run(const std::string& path, std::uint64_t rootDevice) {
        rootDevice_ = rootDevice;
        folders_.push_back(std::make_unique<Folder>());
        folders_[0]->path = path;
        queue_.push_back(0);
        pending_ = 1;
        unsigned workers = options_.Workers;
        if (workers == 0)
            workers = std::max(2u, std::thread::hardware_concurrency());
        std::vector<std::thread> threads;
        for (unsigned i = 0; i < workers; ++i)
            threads.emplace_back([this] { Work(); });
        {
            std::unique_lock<std::mutex> lock(mutex_);
            while (pending_ > 0) {
                done_.wait_for(lock, std::chrono::milliseconds(200));
                if (options_.Progress && pending_ > 0) {
                    ScanProgress progress{records_.load(), current_};
                    lock.unlock();
                    options_.Progress(progress);
                    lock.lock();
                }
            }
        }
        ready_.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    }

    // Folder sizes: each folder's entries were made after its parent's, so
    // walking backwards meets every folder after all the folders below it.
    void SumSizes() {
        for (std::size_t f = folders_.size(); f-- > 0;) {
            Folder& folder = *folders_[f];
            std::uint64_t total = 0;
            for (Entry& entry : folder.entries) {
                if (entry.facts.kind == KindFolder)
                    entry.facts.size = entry.folder == NoFolder ? 0 : folders_[entry.folder]->total;
                total += entry.facts.size;
            }
            folder.total = total;
        }
    }

    // The records in pre-order; `root` is the root record with its facts.
    bool Write(DataOutput& out, ListRecord root, ScanReport& result) {
        TimeTexts times;
        root.SetLastChildIndex(static_cast<std::int32_t>(folders_[0]->entries.size()) - 1);
        EncodeExtended(folders_[0]->total, root.SizeBytes());
        if (!out.Write(root.Raw.data(), root.Raw.size()))
            return false;
        struct Place {
            std::uint32_t folder;
            std::size_t next;
        };
        std::vector<Place> stack{{0, 0}};
        ListRecord record;
        while (!stack.empty()) {
            Place& place = stack.back();
            Folder& folder = *folders_[place.folder];
            if (place.next == folder.entries.size()) {
                // Written: its memory can go.
                folder = Folder();
                stack.pop_back();
                continue;
            }
            const Entry& entry = folder.entries[place.next++];
            record = ListRecord();
            record.SetName(folder.Name(entry));
            record.SetCreated(times.Text(entry.facts.created));
            record.SetModified(times.Text(entry.facts.modified));
            record.SetKind(entry.facts.kind);
            record.SetAttributes(entry.facts.attributes);
            EncodeExtended(entry.facts.size, record.SizeBytes());
            record.SetLevel(static_cast<std::int32_t>(stack.size()));
            const std::size_t children =
                entry.folder == NoFolder ? 0 : folders_[entry.folder]->entries.size();
            record.SetLastChildIndex(static_cast<std::int32_t>(children) - 1);
            if (!out.Write(record.Raw.data(), record.Raw.size()))
                return false;
            if (entry.facts.kind == KindFolder)
                ++result.Folders;
            else
                ++result.Files;
            if (children > 0)
                stack.push_back({entry.folder, 0});
        }
        return true;
    }

    ScanProblems unreadable, unencodable;

private:
    void Work() {
        for (;;) {
            std::uint32_t index;
            std::string path;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [this] { return !queue_.empty() || pending_ == 0; });
                if (queue_.empty())
                    return;
                index = queue_.back();
                queue_.pop_back();
                path = std::move(folders_[index]->path);
                current_ = path;
            }
            std::vector<std::pair<std::string, std::uint32_t>> below;
            Read(*FolderAt(index), index == 0, path, below);
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto& [subPath, entry] : below) {
                const auto sub = static_cast<std::uint32_t>(folders_.size());
                folders_.push_back(std::make_unique<Folder>());
                folders_.back()->path = std::move(subPath);
                folders_[index]->entries[entry].folder = sub;
                queue_.push_back(sub);
                ++pending_;
            }
            if (--pending_ == 0)
                done_.notify_all();
            if (!below.empty() || pending_ == 0)
                ready_.notify_all();
        }
    }

    Folder* FolderAt(std::uint32_t index) {
        std::lock_guard<std::mutex> lock(mutex_);
        return folders_[index].get();
    }

    void Note(ScanProblems& problems, const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (problems.First.size() < options_.ProblemsKept)
            problems.First.push_back(path);
        ++problems.Count;
    }

    // Lists the folder at `path` into `folder`; the subfolders to read next
    // go to `below` with their entry's position.
    void Read(Folder& folder, bool isRoot, const std::string& path,
              std::vector<std::pair<std::string, std::uint32_t>>& below) {
        if (!isRoot && options_.BeforeOpen)
            options_.BeforeOpen(path);
        // Only the root may be reached through a link: it is the folder named.
        const int fd =
            ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isRoot ? 0 : O_NOFOLLOW));
        DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
        if (!dir) {
            if (fd >= 0)
                ::close(fd);
            Note(unreadable, path);
            return;
        }
        std::vector<std::string> names;
        errno = 0;
        while (const dirent* item = ::readdir(dir)) {
            const char* name = item->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            names.emplace_back(name);
        }
        const bool listed = errno == 0;
        if (!listed)
            Note(unreadable, path);
        if (options_.AfterNamesRead)
            options_.AfterNamesRead(path);

        std::sort(names.begin(), names.end());
        folder.entries.reserve(names.size());
        const std::string prefix = path.back() == '/' ? path : path + "/";
        for (const std::string& name : names) {
            Entry entry;
            entry.listed = static_cast<std::uint32_t>(&name - names.data());
            int error = 0;
            if (!Look(::dirfd(dir), name.c_str(), entry.facts, error)) {
                // Gone since it was listed: it is no longer part of the tree.
                if (error != ENOENT)
                    Note(unreadable, prefix + name);
                continue;
            }
            entry.nameOffset = static_cast<std::uint32_t>(folder.names.size());
            AppendName(folder.names, name, prefix);
            entry.nameSize = static_cast<std::uint32_t>(folder.names.size() - entry.nameOffset);
            folder.entries.push_back(entry);
        }
        ::closedir(dir);
        // Folders first, as a folder listing puts them, so that opening the
        // list and saving it gives back the same bytes.
        std::stable_partition(folder.entries.begin(), folder.entries.end(),
                              [](const Entry& entry) { return entry.facts.kind == KindFolder; });
        for (std::uint32_t e = 0; e < folder.entries.size(); ++e) {
            const Entry& entry = folder.entries[e];
            if (entry.facts.kind != KindFolder)
                break;
            if (!(options_.OneFileSystem && entry.facts.device != rootDevice_))
                below.emplace_back(prefix + names[entry.listed], e);
        }
        records_.fetch_add(folder.entries.size(), std::memory_order_relaxed);
    }

    void AppendName(std::string& names, const std::string& name, const std::string& prefix) {
        if (asciiKept_ && std::all_of(name.begin(), name.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            })) {
            names += name;
            return;
        }
        const std::string encoded = codec_.Encode(name);
        // Each character the code page lacks comes out as one "?".
        const auto asked = std::count(name.begin(), name.end(), '?');
        if (std::count(encoded.begin(), encoded.end(), '?') != asked)
            Note(unencodable, prefix + name);
        names += encoded;
    }

    const TextCodec& codec_;
    const ScanOptions& options_;
    bool asciiKept_ = false;
    std::uint64_t rootDevice_ = 0;

    std::mutex mutex_;
    std::condition_variable ready_, done_;
    std::vector<std::unique_ptr<Folder>> folders_;
    std::vector<std::uint32_t> queue_;
    std::size_t pending_ = 0;
    std::string current_;
    std::atomic<std::uint64_t> records_{0};
};

std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &parts);
    return text;
}

} // namespace

Result<ScanCode> ScanDirectory(const std::string& path, const TextCodec& codec, DataOutput& out,
                               ScanReport& result, const ScanOptions& options) {
    using Scanned = Result<ScanCode>;
    result = {};
    // The root is followed when it is a link: it is the folder the user named.
    Facts rootFacts;
    int error = 0;
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        !Look(AT_FDCWD, (path + "/.").c_str(), rootFacts, error)) {
        return Scanned::Failed(ScanCode::NotAFolder, path + " is not a folder");
    }
    rootFacts.attributes &= static_cast<std::uint8_t>(~attr::Hidden);

    Scan scan(codec, options);
    scan.Run(path, rootFacts.device);
    scan.SumSizes();

    std::string rootName = options.RootName.empty() ? path : options.RootName;
    std::array<std::uint8_t, 256> header{};
    const std::string headerText = codec.Encode("Dorvik.light scan of " + rootName + ", " + Now());
    std::memcpy(header.data(), headerText.data(), std::min(headerText.size(), header.size() - 1));
    ListRecord root;
    root.SetName(codec.Encode(rootName));
    root.SetKind(KindFolder);
    root.SetAttributes(rootFacts.attributes);
    TimeTexts times;
    root.SetCreated(times.Text(rootFacts.created));
    root.SetModified(times.Text(rootFacts.modified));
    ++result.Folders;
    if (!out.Write(header.data(), header.size()) || !scan.Write(out, root, result)) {
        return Scanned::Failed(ScanCode::WriteFailed, "cannot write the list data");
    }
    result.Unreadable = std::move(scan.unreadable);
    result.Unencodable = std::move(scan.unencodable);
    return {};
}

namespace {

Result<ScanCode> PackFailure(const std::string& listPath, const Result<ContainerCode>& packed) {
    return Result<ScanCode>::Failed(ScanCode::WriteFailed,
                                    listPath + ": " + ContainerCodeText(packed.Code) +
                                        (packed.Detail.empty() ? "" : " (" + packed.Detail + ")"));
}

} // namespace

Result<ScanCode> ScanToListFile(const std::string& path, const TextCodec& codec,
                                const std::string& listPath, ScanReport& report,
                                const ScanOptions& options) {
    using Scanned = Result<ScanCode>;
    // The data file is made once the tree is read, so it is never part of
    // the tree even when the temporary folder is.
    class DeferredFile final : public DataOutput {
    public:
        bool Write(const void* bytes, std::size_t size) override {
            if (!opened_) {
                opened_ = true;
                int fd = -1;
                const Result<TemporaryCode> made = folder.CreateFile("scan-data", path, fd);
                detail = made.Detail;
                ok_ = made.Done() && file_.Adopt(fd);
            }
            return ok_ && file_.Write(bytes, size);
        }
        bool Finish() { return opened_ && ok_ && file_.Finish(); }
        TemporaryFolder folder;
        std::string path, detail;

    private:
        FileOutput file_;
        bool opened_ = false, ok_ = false;
    } data;

    // What would stop the list file being written is told before the scan,
    // not after it: a missing or read-only folder, or a device, a pipe or
    // a folder where the list would go.
    if (const Result<ContainerCode> target = CheckListTarget(listPath); !target.Done())
        return PackFailure(listPath, target);
    const Scanned scanned = ScanDirectory(path, codec, data, report, options);
    if (!scanned.Done())
        return scanned;
    if (!data.Finish())
        return Scanned::Failed(ScanCode::WriteFailed,
                               data.detail.empty() ? "cannot write " + data.path : data.detail);
    const Result<ContainerCode> packed = PackList(data.path, listPath);
    if (!packed.Done())
        return PackFailure(listPath, packed);
    return scanned;
}

} // namespace dk
