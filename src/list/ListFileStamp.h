#pragma once

#include <ctime>
#include <string>
#include <sys/types.h>

struct stat;

namespace dk {

// Which file a list was read from, and how it was then: its identity on the
// file system, size and modification time. A save compares the stamp taken
// when the list was opened with the file as it is right before replacing it,
// so a list another window or program saved meanwhile is never overwritten
// without a word.
struct ListFileStamp {
    bool Known = false; // false: no file was there
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};

    bool operator==(const ListFileStamp& other) const;
    bool operator!=(const ListFileStamp& other) const { return !(*this == other); }
};

ListFileStamp StampOf(const struct stat& info);

// The stamp of the file at `path`, following symbolic links; not Known when
// nothing is there.
ListFileStamp StampOfPath(const std::string& path);

// Whether two stamps are of one file (the same identity, whatever its size
// and time), as two paths or links to one list are.
bool SameFile(const ListFileStamp& a, const ListFileStamp& b);

} // namespace dk
