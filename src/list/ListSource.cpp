/*
 * Builds a ListSource either around a held file descriptor, which its destructor closes, or around
 * in-memory list data. Intact compares the held file's current stamp with the one recorded when it
 * was opened.
 */
#include "list/ListSource.h"

#include <sys/stat.h>
#include <unistd.h>

namespace dk {

std::shared_ptr<const ListSource> ListSource::FromFile(int descriptor, const ListFileStamp& stamp,
                                                       EntryFacts entry) {
    // The constructor is private, so the object is made with new rather than make_shared.
    std::shared_ptr<ListSource> source(new ListSource);
    source->descriptor_ = descriptor;
    source->stamp_ = stamp;
    source->entry_ = std::move(entry);
    return source;
}

std::shared_ptr<const ListSource> ListSource::FromData(std::vector<std::uint8_t> data) {
    std::shared_ptr<ListSource> source(new ListSource);
    // Data sources report the data's length as the entry size.
    source->entry_.Size = data.size();
    source->data_ = std::move(data);
    return source;
}

ListSource::~ListSource() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

bool ListSource::Intact() const {
    // In-memory data cannot be written over, so it always counts as intact.
    if (descriptor_ < 0)
        return true;
    struct stat info {};
    // A failed fstat also counts as not intact.
    return ::fstat(descriptor_, &info) == 0 && StampOf(info) == stamp_;
}

} // namespace dk
