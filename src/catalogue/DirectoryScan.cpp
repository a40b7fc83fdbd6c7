#include "catalogue/DirectoryScan.h"

#include "catalogue/FolderDescriptors.h"

#include "list/ExtendedSize.h"
#include "list/ListPacking.h"
#include "list/ListRecord.h"
#include "list/PosixFiles.h"
#include "list/RecordWalk.h"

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
#include <new>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>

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
    FolderIdentity identity;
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
    std::string names;
    std::vector<Entry> entries;
    std::uint64_t total = 0;

    std::string_view Name(const Entry& entry) const {
        return std::string_view(names).substr(entry.nameOffset, entry.nameSize);
    }
};

} // namespace

std::int64_t CreationTime(bool birthKnown, std::int64_t birth, std::int64_t change) {
    // Some file systems report a birth time they do not keep as zero, which
    // would date every file to 01.01.1970.
    return birthKnown && birth != 0 ? birth : change;
}

namespace {

// The entry's mode and facts from statx, which knows birth times, else from
// fstatat; false with `error` set when it cannot be looked at.
bool Stat(int dirFd, const char* name, std::uint32_t& mode, Facts& facts, int& error) {
#ifdef STATX_BTIME
    static std::atomic<bool> noStatx{false};
    if (!noStatx.load(std::memory_order_relaxed)) {
        struct statx info {};
        const unsigned mask = STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_MTIME |
                              STATX_CTIME | STATX_BTIME;
        if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask, &info) == 0) {
            mode = info.stx_mode;
            facts.size = info.stx_size;
            facts.modified = info.stx_mtime.tv_sec;
            facts.created = CreationTime((info.stx_mask & STATX_BTIME) != 0, info.stx_btime.tv_sec,
                                         info.stx_ctime.tv_sec);
            // As fstat has it, so that a folder opened later can be told
            // from another one.
            facts.identity.Device = makedev(info.stx_dev_major, info.stx_dev_minor);
            facts.identity.Inode = info.stx_ino;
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
    facts.identity.Device = info.st_dev;
    facts.identity.Inode = info.st_ino;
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

// Descriptors the scan may keep open for folders still to be read below
// them: a share of what the process may open, leaving the rest to the
// workers, the list file and the libraries.
std::size_t DescriptorsToKeep(std::size_t asked) {
    if (asked > 0)
        return asked;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1024;
    const auto usable = static_cast<std::size_t>(limit.rlim_cur);
    return std::clamp<std::size_t>(usable > 128 ? (usable - 128) / 2 : 0, 4, 1024);
}

class Scan {
public:
    Scan(const TextCodec& codec, const ScanOptions& options) : codec_(codec), options_(options) {
        // Names that are plain ASCII need no conversion when the code page
        // keeps ASCII as it is both ways (Shift_JIS reads "\" as "¥"),
        // which is nearly every name on most disks.
        std::string ascii;
        for (char c = 0x20; c < 0x7f; ++c)
            ascii += c;
        asciiKept_ = codec.Encode(ascii) == ascii && codec.Decode(ascii) == ascii;
    }

    // Reads the whole tree below the root folder at `path`. The root is
    // followed when it is a link: it is the folder the user named.
    Result<ScanCode> Read(const std::string& path) {
        using Scanned = Result<ScanCode>;
        if (path.empty())
            return Scanned::Failed(ScanCode::NotAFolder, "the folder to scan has no name");
        Descriptor root(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (root.get() < 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                return Scanned::Failed(ScanCode::NotAFolder, path + " is not a folder");
            return Scanned::Failed(ScanCode::NotAFolder, path + ": " + std::strerror(errno));
        }
        int error = 0;
        if (!Look(root.get(), ".", rootFacts_, error))
            return Scanned::Failed(ScanCode::NotAFolder, path + ": " + std::strerror(error));
        rootFacts_.attributes &= static_cast<std::uint8_t>(~attr::Hidden);
        rootPath_ = path;
        descriptors_ = std::make_unique<FolderDescriptors>(
            root.Release(), DescriptorsToKeep(options_.DescriptorsKept));

        folders_.push_back(std::make_unique<Folder>());
        queue_.push_back(FolderDescriptors::Root);
        pending_ = 1;
        unsigned workers = options_.Workers;
        if (workers == 0)
            workers = std::max(2u, std::thread::hardware_concurrency());
        std::vector<std::thread> threads;
        threads.reserve(workers);
        for (unsigned i = 0; i < workers; ++i) {
            try {
                threads.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break; // no more threads to be had: fewer do the work
            }
        }
        if (threads.empty())
            Work();
        {
            std::unique_lock<std::mutex> lock(mutex_);
            while (pending_ > 0) {
                done_.wait_for(lock, std::chrono::milliseconds(200));
                if (options_.Progress && pending_ > 0) {
                    const std::uint32_t current = current_;
                    lock.unlock();
                    TellProgress(current);
                    lock.lock();
                }
            }
        }
        ready_.notify_all();
        for (std::thread& thread : threads)
            thread.join();
        descriptors_.reset();
        if (outOfMemory_)
            return Scanned::Failed(ScanCode::OutOfMemory, "not enough memory");
        SumSizes();
        return {};
    }

    // Bytes of list data Write writes.
    std::uint64_t DataSize() const {
        std::uint64_t records = 1;
        for (const auto& folder : folders_)
            records += folder->entries.size();
        return HeaderBytes + records * ListRecord::Bytes;
    }

    // The header, and the records in pre-order; false when `out` failed.
    // The folders go as they are written, so the tree can be written once.
    bool Write(DataOutput& out, ScanReport& result) {
        std::string rootName = options_.RootName.empty() ? rootPath_ : options_.RootName;
        std::array<std::uint8_t, HeaderBytes> header{};
        const std::string headerText =
            codec_.Encode("Dorvik.light scan of " + rootName + ", " + Now());
        std::memcpy(header.data(), headerText.data(),
                    std::min(headerText.size(), header.size() - 1));
        if (!out.Write(header.data(), header.size()))
            return false;

        TimeTexts times;
        ListRecord root;
        root.SetName(codec_.Encode(rootName));
        root.SetKind(KindFolder);
        root.SetAttributes(rootFacts_.attributes);
        root.SetCreated(times.Text(rootFacts_.created));
        root.SetModified(times.Text(rootFacts_.modified));
        root.SetLastChildIndex(static_cast<std::int32_t>(folders_[0]->entries.size()) - 1);
        EncodeExtended(folders_[0]->total, root.SizeBytes());
        ++result.Folders;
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

    // What could not be read or encoded, into the report.
    void TellProblems(ScanReport& result) {
        std::sort(unreadable_.begin(), unreadable_.end(),
                  [](const ScanFailure& a, const ScanFailure& b) { return a.Path < b.Path; });
        result.Unreadable = std::move(unreadable_);
        result.Unencodable = std::move(unencodable_);
        result.Collided = std::move(collided_);
    }

private:
    // A subfolder found by Read, to be read in its turn.
    struct Below {
        std::string name; // on disk
        FolderIdentity identity;
        std::uint32_t entry;
    };

    void Work() {
        for (;;) {
            std::uint32_t index;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [this] { return !queue_.empty() || pending_ == 0; });
                if (queue_.empty())
                    return;
                index = queue_.back();
                queue_.pop_back();
                current_ = index;
            }
            // Memory that cannot be had stops the whole scan, whichever
            // thread finds out first: a list without some folders' entries
            // would pass for a complete one.
            try {
                std::vector<Below> below;
                Descriptor kept;
                Folder& folder = *FolderAt(index);
                Read(index, folder, below, kept);
                std::lock_guard<std::mutex> lock(mutex_);
                // Room first, so that a folder's number, its place in both
                // lists, is never given in one and missing in the other.
                if (folders_.capacity() < folders_.size() + below.size())
                    folders_.reserve(std::max(folders_.size() + below.size(), 2 * folders_.size()));
                for (Below& sub : below) {
                    auto made = std::make_unique<Folder>();
                    const std::uint32_t added =
                        descriptors_->Add(index, std::move(sub.name), sub.identity);
                    folders_.push_back(std::move(made));
                    folders_[index]->entries[sub.entry].folder = added;
                }
                // Before the subfolders can be taken, so they open from it.
                if (kept.get() >= 0)
                    descriptors_->Keep(index, kept.Release());
                for (std::size_t i = folders_.size() - below.size(); i < folders_.size(); ++i) {
                    queue_.push_back(static_cast<std::uint32_t>(i));
                    ++pending_;
                }
            } catch (const std::bad_alloc&) {
                std::lock_guard<std::mutex> lock(mutex_);
                outOfMemory_ = true;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            if (outOfMemory_) {
                pending_ -= queue_.size();
                queue_.clear();
            }
            if (--pending_ == 0)
                done_.notify_all();
            ready_.notify_all();
        }
    }

    // The progress line; the folder's path is spelled out only for it.
    void TellProgress(std::uint32_t current) {
        try {
            options_.Progress(
                ScanProgress{records_.load(), descriptors_->Path(current, rootPath_)});
        } catch (const std::bad_alloc&) {
        }
    }

    Folder* FolderAt(std::uint32_t index) {
        std::lock_guard<std::mutex> lock(mutex_);
        return folders_[index].get();
    }

    void Unreadable(std::string path, int error) {
        Unreadable(std::move(path), std::string(std::strerror(error)));
    }
    void Unreadable(std::string path, std::string reason) {
        std::lock_guard<std::mutex> lock(mutex_);
        unreadable_.push_back({std::move(path), std::move(reason)});
    }

    // Lists the folder `index` into `folder`; the subfolders to read next go
    // to `below` with their entry's position, and `kept` holds a descriptor
    // of the folder for opening them.
    void Read(std::uint32_t index, Folder& folder, std::vector<Below>& below, Descriptor& kept) {
        const bool hooked = options_.BeforeOpen || options_.AfterNamesRead;
        const std::string path = hooked ? descriptors_->Path(index, rootPath_) : std::string();
        if (index != FolderDescriptors::Root && options_.BeforeOpen)
            options_.BeforeOpen(path);
        std::string reason;
        const int fd = descriptors_->Open(index, reason);
        DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
        if (!dir) {
            if (fd >= 0) {
                reason = std::strerror(errno);
                ::close(fd);
            }
            Unreadable(descriptors_->Path(index, rootPath_), std::move(reason));
            return;
        }
        std::unique_ptr<DIR, int (*)(DIR*)> closing(dir, ::closedir);
        std::vector<std::string> names;
        errno = 0;
        while (const dirent* item = ::readdir(dir)) {
            const char* name = item->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            names.emplace_back(name);
        }
        if (errno != 0)
            Unreadable(descriptors_->Path(index, rootPath_), errno);
        if (options_.AfterNamesRead)
            options_.AfterNamesRead(path);

        std::sort(names.begin(), names.end());
        folder.entries.reserve(names.size());
        bool lossy = false; // a name lost characters to the code page
        for (const std::string& name : names) {
            Entry entry;
            entry.listed = static_cast<std::uint32_t>(&name - names.data());
            int error = 0;
            if (!Look(::dirfd(dir), name.c_str(), entry.facts, error)) {
                // Gone since it was listed: it is no longer part of the tree.
                if (error != ENOENT)
                    Unreadable(descriptors_->Path(index, rootPath_) + "/" + name, error);
                continue;
            }
            entry.nameOffset = static_cast<std::uint32_t>(folder.names.size());
            lossy = AppendName(folder.names, name, index) || lossy;
            entry.nameSize = static_cast<std::uint32_t>(folder.names.size() - entry.nameOffset);
            folder.entries.push_back(entry);
        }
        // Folders first, as a folder listing puts them, so that opening the
        // list and saving it gives back the same bytes.
        std::stable_partition(folder.entries.begin(), folder.entries.end(),
                              [](const Entry& entry) { return entry.facts.kind == KindFolder; });
        if (lossy)
            CountCollisions(folder, index, names);
        for (std::uint32_t e = 0; e < folder.entries.size(); ++e) {
            const Entry& entry = folder.entries[e];
            if (entry.facts.kind != KindFolder)
                break;
            if (!(options_.OneFileSystem &&
                  entry.facts.identity.Device != rootFacts_.identity.Device))
                below.push_back({names[entry.listed], entry.facts.identity, e});
        }
        if (!below.empty())
            kept.Reset(::fcntl(::dirfd(dir), F_DUPFD_CLOEXEC, 0));
        records_.fetch_add(folder.entries.size(), std::memory_order_relaxed);
    }

    // True when the record does not give the name back as it is on disk.
    bool AppendName(std::string& names, const std::string& name, std::uint32_t folder) {
        if (asciiKept_ &&
            std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7f; })) {
            names += name;
            return false;
        }
        // As the record will hold it, so that names cut to the same bytes
        // are seen to come out equal.
        std::string encoded = codec_.Encode(name);
        encoded.resize(std::min(encoded.size(), ListRecord::NameSize - 1));
        // Lost is whatever does not come back: a character the code page
        // lacks ("?"), a byte that is no UTF-8, one the code page reads as
        // another character (Shift_JIS's "\" as "¥"), the end of a long name.
        if (codec_.Decode(encoded) != name) {
            std::string path = descriptors_->Path(folder, rootPath_) + "/" + name;
            std::lock_guard<std::mutex> lock(mutex_);
            if (unencodable_.First.size() < options_.ProblemsKept)
                unencodable_.First.push_back(std::move(path));
            ++unencodable_.Count;
            names += encoded;
            return true;
        }
        names += encoded;
        return false;
    }

    // Names that lost characters may come out equal ("中文" and "日本" both
    // "??"): each one equal to an earlier one is reported by its name on
    // disk with the way to reach it, "??#2", in the order ls lists them,
    // which is the order they are written in.
    void CountCollisions(const Folder& folder, std::uint32_t index,
                         const std::vector<std::string>& diskNames) {
        std::unordered_map<std::string_view, std::uint32_t> seen;
        for (const Entry& entry : folder.entries) {
            const std::string_view stored = folder.Name(entry);
            const std::uint32_t n = ++seen[stored];
            if (n < 2)
                continue;
            std::string path = descriptors_->Path(index, rootPath_) + "/" +
                               diskNames[entry.listed] + " (" + std::string(stored) + "#" +
                               std::to_string(n) + ")";
            std::lock_guard<std::mutex> lock(mutex_);
            if (collided_.First.size() < options_.ProblemsKept)
                collided_.First.push_back(std::move(path));
            ++collided_.Count;
        }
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

    static std::string Now() {
        const std::time_t now = std::time(nullptr);
        std::tm parts{};
        localtime_r(&now, &parts);
        char text[32];
        std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &parts);
        return text;
    }

    const TextCodec& codec_;
    const ScanOptions& options_;
    bool asciiKept_ = false;
    std::string rootPath_;
    Facts rootFacts_;
    std::unique_ptr<FolderDescriptors> descriptors_;

    std::mutex mutex_;
    std::condition_variable ready_, done_;
    std::vector<std::unique_ptr<Folder>> folders_;
    std::vector<std::uint32_t> queue_;
    std::size_t pending_ = 0;
    std::uint32_t current_ = 0;
    bool outOfMemory_ = false;
    std::atomic<std::uint64_t> records_{0};
    std::vector<ScanFailure> unreadable_;
    ScanProblems unencodable_;
    ScanProblems collided_;
};

// "OUT: what went wrong (what the system said)", the list's path said once.
Result<ScanCode> ListFailure(const std::string& listPath, const Result<ContainerCode>& failed) {
    if (listPath.empty())
        return Result<ScanCode>::Failed(ScanCode::WriteFailed, failed.Detail);
    std::string detail = failed.Detail;
    if (detail.rfind(listPath + ": ", 0) == 0)
        detail.erase(0, listPath.size() + 2);
    if (detail == listPath)
        detail.clear();
    return Result<ScanCode>::Failed(ScanCode::WriteFailed,
                                    listPath + ": " + ContainerCodeText(failed.Code) +
                                        (detail.empty() ? "" : " (" + detail + ")"));
}

Result<ScanCode> NoMemory() {
    return Result<ScanCode>::Failed(ScanCode::OutOfMemory, "not enough memory");
}

} // namespace

Result<ScanCode> ScanDirectory(const std::string& path, const TextCodec& codec, DataOutput& out,
                               ScanReport& result, const ScanOptions& options) {
    result = {};
    try {
        Scan scan(codec, options);
        if (Result<ScanCode> read = scan.Read(path); !read.Done())
            return read;
        if (!scan.Write(out, result))
            return Result<ScanCode>::Failed(ScanCode::WriteFailed, "cannot write the list data");
        scan.TellProblems(result);
    } catch (const std::bad_alloc&) {
        return NoMemory();
    }
    return {};
}

Result<ScanCode> ScanToListFile(const std::string& path, const TextCodec& codec,
                                const std::string& listPath, ScanReport& report,
                                const ScanOptions& options) {
    using Scanned = Result<ScanCode>;
    report = {};
    // What would stop the list file being written is told before the scan,
    // not after it: a missing or read-only folder, or a device, a pipe or
    // a folder where the list would go.
    if (const Result<ContainerCode> target = CheckListTarget(listPath); !target.Done())
        return ListFailure(listPath, target);
    try {
        Scan scan(codec, options);
        // The tree is read before the list file is begun, so that no file
        // of ours can be part of it.
        if (Scanned read = scan.Read(path); !read.Done())
            return read;
        // The records go straight into the compression, as a save's do:
        // the list's data never lies anywhere whole, in memory or on disk.
        PackOptions pack;
        pack.DataSize = scan.DataSize();
        pack.RecordChunks = true;
        const Result<ContainerCode> packed = PackList(
            [&](DeflateStream& out) {
                try {
                    return scan.Write(out, report);
                } catch (const std::bad_alloc&) {
                    return false;
                }
            },
            listPath, pack);
        if (packed.Code == ContainerCode::OutOfMemory)
            return NoMemory();
        if (!packed.Done())
            return ListFailure(listPath, packed);
        scan.TellProblems(report);
    } catch (const std::bad_alloc&) {
        return NoMemory();
    }
    return {};
}

} // namespace dk
