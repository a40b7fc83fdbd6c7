/*
 * A fixed 64 MiB plus 1 KiB per record: 1,000 records allow 68,132,864 bytes.
 */
#include "catalogue/PathAllowance.h"

namespace dk {

std::uint64_t PathBytesAllowed(std::uint64_t records) {
    constexpr std::uint64_t Fixed = std::uint64_t(64) << 20;
    constexpr std::uint64_t PerRecord = 1024;
    return Fixed + records * PerRecord;
}

} // namespace dk
