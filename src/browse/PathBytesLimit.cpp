/*
 * A quarter of physical memory, from the page count times the page size; 1 GiB when either is
 * unavailable.
 */
#include "browse/PathBytesLimit.h"

#include <unistd.h>

namespace dk {

std::size_t DefaultPathBytesLimit() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::size_t(1) << 30;
    return static_cast<std::size_t>(pages) / 4 * static_cast<std::size_t>(pageSize);
}

} // namespace dk
