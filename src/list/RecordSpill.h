#pragma once

#include "list/ListRecord.h"
#include "list/TemporaryFolder.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace dk {

// Records a save read from the list file before it could write them: the
// entries of a folder the listing put in another order (folders first) come
// later than the file has them. They wait in a file of our own temporary
// folder, so memory does not grow with how much of the list was reordered.
class RecordSpill {
public:
    RecordSpill() = default;
    ~RecordSpill();
    RecordSpill(const RecordSpill&) = delete;
    RecordSpill& operator=(const RecordSpill&) = delete;

    bool Put(std::uint32_t position, const std::uint8_t* record);
    // The record put under `position`, once; null when there is none or it
    // cannot be read back.
    const std::uint8_t* Take(std::uint32_t position);

    // What went wrong, naming the file.
    const std::string& Detail() const { return detail_; }

private:
    TemporaryFolder folder_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::unordered_map<std::uint32_t, std::uint64_t> at_;
    ListRecord read_;
    std::string path_, detail_;
};

} // namespace dk
