#pragma once

#include "list/DataOutput.h"
#include "list/Result.h"
#include "list/TextCodec.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dk {

// Paths the scan had trouble with: how many, and the first few to show.
struct ScanProblems {
    std::uint64_t Count = 0;
    std::vector<std::string> First;
};

struct ScanProgress {
    std::uint64_t Records = 0;
    std::string Folder; // a folder being read just now
};

struct ScanOptions {
    // The root record's Name (UTF-8); empty: the path as given.
    std::string RootName;
    // Folders on another file system than the starting one are recorded
    // without what they hold.
    bool OneFileSystem = false;
    // Threads reading folders; 0: one per core.
    unsigned Workers = 0;
    // How many of the names stored with "?" are kept for the report.
    std::size_t ProblemsKept = 5;
    // Descriptors kept open for folders still to be read below them; 0: a
    // share of what the process may open.
    std::size_t DescriptorsKept = 0;
    // Called now and then on the calling thread while folders are read.
    std::function<void(const ScanProgress&)> Progress;
    // Runs before a folder below the root is opened, and after a folder's
    // names are read but before its entries are looked at; lets tests take
    // files away at those moments.
    std::function<void(const std::string& folderPath)> BeforeOpen;
    std::function<void(const std::string& folderPath)> AfterNamesRead;
};

enum class ScanCode {
    Done,
    NotAFolder,  // the path names no folder that can be read
    WriteFailed, // the list data or the list file could not be written
    OutOfMemory, // the tree does not fit in the memory to be had
};

// An entry the scan could not read, and what the system said of it.
struct ScanFailure {
    std::string Path;
    std::string Reason;
    bool operator==(const ScanFailure&) const = default;
};

// What a scan found.
struct ScanReport {
    std::uint64_t Folders = 0;
    std::uint64_t Files = 0;
    // Folders recorded without their contents and entries left out, each
    // of them, in path order.
    std::vector<ScanFailure> Unreadable;
    // Names the list does not give back as they are on disk: stored with
    // "?" for characters the code page lacks, read back as other
    // characters, or cut to fit the record.
    ScanProblems Unencodable;
    // Names stored equal to another of their folder that way ("??"): the
    // later ones, each by its path on disk and the name that reaches it,
    // "PATH (??#2)".
    ScanProblems Collided;
};

// The creation time a scanned entry gets: its birth time where the file
// system knows one, else the time its status last changed.
std::int64_t CreationTime(bool birthKnown, std::int64_t birth, std::int64_t change);

// Reads the tree at `path` on several threads and writes it as list data
// (header and records in pre-order) to `out`. Entries of a folder come
// folders first, each part in byte order of the names on disk; folder sizes
// are the totals below them.
// Symbolic links are recorded as links and never followed; devices, sockets
// and FIFOs as files of size 0, never opened. Each folder is opened by its
// name from its parent's descriptor, never through a link, and only when it
// is still the folder its parent listed, so no depth is too deep and a
// folder replaced while the scan runs is not entered. Entries that vanish
// while the scan runs are left out; a folder that cannot be read is
// recorded empty, and each is named in the report with its reason. When
// memory runs out on any thread the scan ends with OutOfMemory and writes
// nothing.
Result<ScanCode> ScanDirectory(const std::string& path, const TextCodec& codec, DataOutput& out,
                               ScanReport& report, const ScanOptions& options = {});

// The same tree as a list file at `listPath`, made as a save makes it: the
// records are compressed as they are written, the file is the complete new
// list, or, on failure, as it was.
Result<ScanCode> ScanToListFile(const std::string& path, const TextCodec& codec,
                                const std::string& listPath, ScanReport& report,
                                const ScanOptions& options = {});

} // namespace dk
