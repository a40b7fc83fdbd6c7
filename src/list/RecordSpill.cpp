/*
 * Parks fixed-size list records in a temporary file until they are wanted. Put appends one at the
 * file's end and remembers its offset under a position. Take reads it back once and forgets the
 * position. The file is created on the first Put and only grows: records taken leave their bytes
 * behind.
 */
#include "list/RecordSpill.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace dk {

RecordSpill::~RecordSpill() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool RecordSpill::Put(std::uint32_t position, const std::uint8_t* record) {
    // The file is made only when a first record has to wait, so a save that never reorders creates
    // none.
    if (fd_ < 0) {
        const Result<TemporaryCode> made = folder_.CreateFile("reordered", path_, fd_);
        if (!made.Done()) {
            detail_ = made.Detail;
            return false;
        }
    }
    std::size_t done = 0;
    // A short pwrite continues from `done`, at offset size_ + done, until the whole record is on
    // disk.
    while (done < ListRecord::Bytes) {
        const ssize_t w = ::pwrite(fd_, record + done, ListRecord::Bytes - done,
                                   static_cast<off_t>(size_ + done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            detail_ = path_ + ": " + std::strerror(w == 0 ? EIO : errno);
            return false;
        }
        done += static_cast<std::size_t>(w);
    }
    // Putting the same position twice keeps only the later offset.
    at_[position] = size_;
    size_ += ListRecord::Bytes;
    return true;
}

const std::uint8_t* RecordSpill::Take(std::uint32_t position) {
    const auto found = at_.find(position);
    if (found == at_.end())
        return nullptr;
    std::size_t done = 0;
    while (done < ListRecord::Bytes) {
        // Every record read back lands in the one buffer read_, so the returned pointer holds only
        // until the next Take.
        const ssize_t r = ::pread(fd_, read_.Raw.data() + done, ListRecord::Bytes - done,
                                  static_cast<off_t>(found->second + done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            detail_ = path_ + ": " + std::strerror(r == 0 ? EIO : errno);
            return nullptr;
        }
        done += static_cast<std::size_t>(r);
    }
    // Erased only after a full read, so a failed read leaves the record listed.
    at_.erase(found);
    return read_.Raw.data();
}

} // namespace dk
