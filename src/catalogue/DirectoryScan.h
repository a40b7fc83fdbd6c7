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
    // How many paths of each kind of problem are kept for the report.
    std::size_t ProblemsKept = 5;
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
};

// What a scan found.
struct ScanReport {
    std::uint64_t Folders = 0;
    std::uint64_t Files = 0;
    ScanProblems Unreadable;  // folders recorded without their contents
    ScanProblems Unencodable; // names stored with "?" for characters the code page lacks
};

// Reads the tree at `path` on several threads and writes it as list data
// (header and records in pre-order) to `out`. Entries of a folder come
// folders first, each part in byte order of the names on disk; folder sizes
// are the totals below them.
// Symbolic links are recorded as links and never followed; devices, sockets
// and FIFOs as files of size 0, never opened. Entries that vanish while the
// scan runs are left out; a folder that cannot be read is recorded empty.
Result<ScanCode> ScanDirectory(const std::string& path, const TextCodec& codec, DataOutput& out,
                               ScanReport& report, const ScanOptions& options = {});

// The same tree as a list file at `listPath`, made as a save makes it: the
// file is the complete new list, or, on failure, as it was.
Result<ScanCode> ScanToListFile(const std::string& path, const TextCodec& codec,
                                const std::string& listPath, ScanReport& report,
                                const ScanOptions& options = {});

} // namespace dk
