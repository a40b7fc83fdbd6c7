#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dk {

// Writes a ZIP archive of one deflated entry straight into a file, its
// compressed bytes as they come: the local header first, the bytes, then the
// sizes and CRC put into the header in place, and the central directory with
// the extra field a save records its chunks in. libzip builds archives from
// whole sources and writes their extra fields before the data, so a stream
// whose chunk record is known only at its end, and that must not touch the
// disk twice, is written here. Zip64 records are written when the sizes or
// offsets need them. Readers are libzip's own, unzip, Python's zipfile,
// bsdtar and 7-Zip alike.
class ZipEntryWriter {
public:
    // `fd` is an empty file open for writing; it stays the caller's.
    // `mostData` bounds the data's size: beyond 4 GiB, Zip64 records.
    ZipEntryWriter(int fd, std::string entryName, std::uint64_t mostData);

    bool Begin();
    bool Write(std::span<const std::uint8_t> packed);
    // `field` goes into the central directory's extra data under `fieldId`,
    // unless it is empty or does not fit.
    bool Finish(std::uint64_t dataSize, std::uint32_t crc, std::uint16_t fieldId,
                std::span<const std::uint8_t> field);

    std::uint64_t PackedSize() const { return packed_; }
    // errno of the failed write.
    int Error() const { return error_; }

private:
    bool Put(const std::vector<std::uint8_t>& bytes);

    int fd_;
    std::string name_;
    std::uint64_t size_;
    bool zip64_;
    bool utf8_;
    std::uint16_t time_ = 0, date_ = 0;
    std::uint64_t offset_ = 0; // bytes written so far
    std::uint64_t packed_ = 0;
    int error_ = 0;
};

} // namespace dk
