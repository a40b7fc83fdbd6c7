/*
 * Builds file stamps from stat results and compares them. Two stamps are equal only when device,
 * inode, size and modification time all match, while SameFile checks device and inode alone.
 */
#include "list/ListFileStamp.h"

#include <sys/stat.h>

namespace dk {

bool ListFileStamp::operator==(const ListFileStamp& other) const {
    if (Known != other.Known)
        return false;
    // Two unknown stamps count as equal, whatever their other fields hold.
    return !Known ||
           (Device == other.Device && Inode == other.Inode && Size == other.Size &&
            Modified.tv_sec == other.Modified.tv_sec && Modified.tv_nsec == other.Modified.tv_nsec);
}

ListFileStamp StampOf(const struct stat& info) {
    ListFileStamp stamp;
    stamp.Known = true;
    stamp.Device = info.st_dev;
    stamp.Inode = info.st_ino;
    stamp.Size = info.st_size;
    stamp.Modified = info.st_mtim;
    return stamp;
}

bool SameFile(const ListFileStamp& a, const ListFileStamp& b) {
    return a.Known && b.Known && a.Device == b.Device && a.Inode == b.Inode;
}

ListFileStamp StampOfPath(const std::string& path) {
    struct stat info {};
    // Any stat failure, not only a missing file, gives an unknown stamp.
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return StampOf(info);
}

} // namespace dk
