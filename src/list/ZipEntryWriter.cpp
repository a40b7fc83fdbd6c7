/*
 * Writes a zip archive holding one deflated entry to a file descriptor, as a stream of packed
 * bytes whose size and CRC are known only at the end. Calls go in order: Begin writes the local
 * header with zero CRC and sizes, Write appends compressed bytes, and Finish patches the header in
 * place with pwrite and appends the central directory and end records. offset_ counts every byte
 * appended, which places the central directory; packed_ counts compressed bytes alone. The local
 * header's offset is written as zero, so the entry must start the file.
 */
#include "list/ZipEntryWriter.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace dk {
namespace {

constexpr std::uint32_t LocalSignature = 0x04034b50;
constexpr std::uint32_t CentralSignature = 0x02014b50;
constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::uint32_t End64Signature = 0x06064b50;
constexpr std::uint32_t Locator64Signature = 0x07064b50;
constexpr std::uint16_t Zip64FieldId = 0x0001;
// Stands in a 32-bit size or offset field whose real value is kept in the Zip64 extra field.
constexpr std::uint32_t Unknown32 = 0xFFFFFFFF;
constexpr std::uint16_t MethodDeflate = 8;
constexpr std::uint16_t FlagUtf8 = 1u << 11;
// Made on Unix, version 4.5 (Zip64); a plain archive needs only 2.0.
constexpr std::uint16_t MadeBy = (3u << 8) | 45;
constexpr std::uint16_t Needs20 = 20, Needs45 = 45;
// Deflate adds at most 5 bytes a 64 KiB stored block to data that does not
// compress: data below this keeps its compressed size below 4 GiB too.
constexpr std::uint64_t Plain32Limit = 0xF0000000ull;

// Builds a record little-endian, as zip requires: U16(0x1234) appends 0x34 then 0x12.
struct Bytes {
    std::vector<std::uint8_t> out;
    Bytes& U16(std::uint64_t v) { return N(v, 2); }
    Bytes& U32(std::uint64_t v) { return N(v, 4); }
    Bytes& U64(std::uint64_t v) { return N(v, 8); }
    Bytes& N(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes& Raw(std::span<const std::uint8_t> bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Bytes& Raw(const std::string& text) {
        out.insert(out.end(), text.begin(), text.end());
        return *this;
    }
};

// Checks only the lead-byte pattern and continuation bytes, so the name gets the UTF-8 flag only
// when it passes this check.
bool ValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The run of leading one bits gives the length: 0xD0 >> 5 is 6, so two bytes; a stray
        // continuation byte such as 0x80 gives 0 and fails.
        const std::size_t length = c < 0x80         ? 1
                                   : (c >> 5) == 6  ? 2
                                   : (c >> 4) == 14 ? 3
                                   : (c >> 3) == 30 ? 4
                                                    : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// With `at` negative it appends at the descriptor's current position; otherwise pwrite writes at
// `at` and leaves that position where it was, so patching never moves later appends.
bool WriteAllAt(int fd, const std::uint8_t* bytes, std::size_t size, off_t at, int& error) {
    while (size > 0) {
        const ssize_t w = at < 0 ? ::write(fd, bytes, size) : ::pwrite(fd, bytes, size, at);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            // A write that takes no bytes would loop forever, so it is reported as EIO.
            error = w == 0 ? EIO : errno;
            return false;
        }
        bytes += w;
        size -= static_cast<std::size_t>(w);
        if (at >= 0)
            at += w;
    }
    return true;
}

} // namespace

// Zip64 is chosen here from the caller's upper bound, because the local header's layout is written
// before any data and cannot grow afterwards.
ZipEntryWriter::ZipEntryWriter(int fd, std::string entryName, std::uint64_t mostData)
    : fd_(fd), name_(std::move(entryName)), size_(0), zip64_(mostData >= Plain32Limit),
      utf8_(ValidUtf8(name_)) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // DOS time keeps seconds halved: 14:35:08 gives 14<<11 | 35<<5 | 4.
    time_ = static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    // DOS years count from 1980 and tm_year from 1900, so 2024 gives 124 - 80 = 44; earlier years
    // clamp to 0.
    date_ = static_cast<std::uint16_t>(std::max(0, local.tm_year - 80) << 9 |
                                       (local.tm_mon + 1) << 5 | local.tm_mday);
}

bool ZipEntryWriter::Put(const std::vector<std::uint8_t>& bytes) {
    if (!WriteAllAt(fd_, bytes.data(), bytes.size(), -1, error_))
        return false;
    offset_ += bytes.size();
    return true;
}

// Sizes and CRC are written as zero and put in place once known.
bool ZipEntryWriter::Begin() {
    Bytes header;
    header.U32(LocalSignature)
        .U16(zip64_ ? Needs45 : Needs20)
        .U16(utf8_ ? FlagUtf8 : 0)
        .U16(MethodDeflate)
        .U16(time_)
        .U16(date_)
        .U32(0)
        .U32(zip64_ ? Unknown32 : 0)
        .U32(zip64_ ? Unknown32 : 0)
        .U16(name_.size())
        .U16(zip64_ ? 20 : 0)
        .Raw(name_);
    // Header ID, a length of 16, then uncompressed and compressed sizes, filling the 20 extra
    // bytes declared above.
    if (zip64_)
        header.U16(Zip64FieldId).U16(16).U64(0).U64(0);
    return Put(header.out);
}

bool ZipEntryWriter::Write(std::span<const std::uint8_t> packed) {
    if (!WriteAllAt(fd_, packed.data(), packed.size(), -1, error_))
        return false;
    offset_ += packed.size();
    packed_ += packed.size();
    return true;
}

bool ZipEntryWriter::Finish(std::uint64_t dataSize, std::uint32_t crc, std::uint16_t fieldId,
                            std::span<const std::uint8_t> field) {
    size_ = dataSize;
    // A plain header has no room for a size of 4 GiB or more, so it fails with EFBIG instead of
    // writing a wrong archive.
    if (!zip64_ && (packed_ >= Unknown32 || size_ >= Unknown32)) {
        error_ = EFBIG;
        return false;
    }
    // The local header's CRC and sizes, at offset 14; a Zip64 header keeps
    // its sizes in the extra field after the name.
    Bytes local;
    local.U32(crc);
    if (zip64_)
        local.U32(Unknown32).U32(Unknown32);
    else
        local.U32(packed_).U32(size_);
    if (!WriteAllAt(fd_, local.out.data(), local.out.size(), 14, error_))
        return false;
    if (zip64_) {
        Bytes sizes;
        sizes.U64(size_).U64(packed_);
        // 30 fixed header bytes and the name, then 4 bytes of field ID and length, reach the zip64
        // field's first size.
        if (!WriteAllAt(fd_, sizes.out.data(), sizes.out.size(),
                        static_cast<off_t>(30 + name_.size() + 4), error_))
            return false;
    }

    const std::uint64_t centralAt = offset_;
    Bytes extra;
    if (zip64_)
        extra.U16(Zip64FieldId).U16(16).U64(size_).U64(packed_);
    // The caller's field is added only when the whole extra field still fits its 16-bit length.
    if (!field.empty() && extra.out.size() + 4 + field.size() <= 0xFFFF)
        extra.U16(fieldId).U16(field.size()).Raw(field);
    Bytes central;
    central.U32(CentralSignature)
        .U16(MadeBy)
        .U16(zip64_ ? Needs45 : Needs20)
        .U16(utf8_ ? FlagUtf8 : 0)
        .U16(MethodDeflate)
        .U16(time_)
        .U16(date_)
        .U32(crc)
        .U32(zip64_ ? Unknown32 : packed_)
        .U32(zip64_ ? Unknown32 : size_)
        .U16(name_.size())
        .U16(extra.out.size())
        .U16(0)              // comment
        .U16(0)              // disk
        .U16(0)              // internal attributes
        .U32(0100644u << 16) // a regular file, rw-r--r--
        .U32(0)              // the local header's offset
        .Raw(name_)
        .Raw(extra.out);
    const std::uint64_t centralSize = central.out.size();
    // The Zip64 end records are also needed when the central directory starts beyond the 32-bit
    // offset range, even for a plain entry.
    const bool end64 = zip64_ || centralAt >= Unknown32;
    Bytes end;
    if (end64) {
        const std::uint64_t end64At = centralAt + centralSize;
        // 44 counts the record's bytes after this size field: 2+2+4+4+8+8+8+8.
        end.U32(End64Signature)
            .U64(44)
            .U16(MadeBy)
            .U16(Needs45)
            .U32(0)
            .U32(0)
            .U64(1)
            .U64(1)
            .U64(centralSize)
            .U64(centralAt);
        // The locator points at the Zip64 end record on disk 0, of one disk in total.
        end.U32(Locator64Signature).U32(0).U64(end64At).U32(1);
    }
    end.U32(EndSignature)
        .U16(0)
        .U16(0)
        .U16(1)
        .U16(1)
        .U32(centralSize)
        .U32(centralAt >= Unknown32 ? Unknown32 : centralAt)
        .U16(0);
    central.Raw(end.out);
    return Put(central.out);
}

} // namespace dk
