/*
 * Cuts list bytes, arriving in pieces of any size, into a header and then records of
 * ListRecord::Bytes each, and follows their pre-order tree with a stack holding the children still
 * due at each open level. Feed turns a failed allocation into a stop; TakeAll fills the header,
 * completes a record split across pieces, takes whole records in place and keeps a trailing
 * fragment. Take spends one slot of the parent's count, calls Enter, pushes the record's own count
 * and closes every level that reached zero with Leave.
 */
#include "list/RecordWalk.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace dk {

std::string RecordWalk::HeaderText() const {
    const char* begin = reinterpret_cast<const char*>(header_.data());
    const void* zero = std::memchr(begin, 0, headerSize_);
    return {begin, zero ? static_cast<const char*>(zero) : begin + headerSize_};
}

bool RecordWalk::Take(const ListRecord& record) {
    std::uint32_t depth = 0;
    if (started_) {
        // Example: a root declaring 2 children leaves {2}; its first child makes it {1} at depth 1
        // and, declaring 0, pushes 0, which is popped at once with Leave(1).
        --pending_.back();
        depth = static_cast<std::uint32_t>(pending_.size());
    }
    started_ = true;
    if (!Enter(record, depth)) {
        stopped_ = true;
        return false;
    }
    pending_.push_back(record.DeclaredChildren());
    // After a pop the stack's size is the depth of the record whose children are all in: the last
    // child above pops {0} with Leave(1), then the root's {0} with Leave(0).
    while (!pending_.empty() && pending_.back() == 0) {
        pending_.pop_back();
        Leave(static_cast<std::uint32_t>(pending_.size()));
    }
    // An empty stack means the root's whole tree arrived; TakeAll takes no record after this.
    if (pending_.empty()) {
        complete_ = true;
        pending_ = {};
    }
    return true;
}

bool RecordWalk::Feed(std::span<const std::uint8_t> bytes) {
    // Once stopped, every later piece is refused unread.
    if (stopped_)
        return false;
    try {
        return TakeAll(bytes);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    stopped_ = true;
    return false;
}

bool RecordWalk::TakeAll(std::span<const std::uint8_t> bytes) {
    // The header comes first; a piece may end inside it, and what follows the header in the same
    // piece goes on to the records.
    if (headerSize_ < HeaderBytes) {
        const std::size_t n = std::min(bytes.size(), HeaderBytes - headerSize_);
        if (n > 0)
            std::memcpy(header_.data() + headerSize_, bytes.data(), n);
        headerSize_ += n;
        bytes = bytes.subspan(n);
    }
    // After the tree is complete the remaining bytes, and all later pieces, are dropped.
    if (complete_ || bytes.empty())
        return true;
    // Example: with 600-byte records and 250 held from the last piece, the first 350 bytes here
    // finish that record.
    if (partialSize_ > 0) {
        const std::size_t n = std::min(bytes.size(), ListRecord::Bytes - partialSize_);
        std::memcpy(partial_.data() + partialSize_, bytes.data(), n);
        partialSize_ += n;
        bytes = bytes.subspan(n);
        if (partialSize_ < ListRecord::Bytes)
            return true;
        partialSize_ = 0;
        if (!Take(*reinterpret_cast<const ListRecord*>(partial_.data())))
            return false;
    }
    while (!complete_ && bytes.size() >= ListRecord::Bytes) {
        if (!Take(*reinterpret_cast<const ListRecord*>(bytes.data())))
            return false;
        bytes = bytes.subspan(ListRecord::Bytes);
    }
    // Fewer bytes than a record remain: they wait in partial_ for the next piece.
    if (!complete_ && !bytes.empty()) {
        std::memcpy(partial_.data(), bytes.data(), bytes.size());
        partialSize_ = bytes.size();
    }
    return true;
}

} // namespace dk
