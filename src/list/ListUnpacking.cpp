#include "list/ListUnpacking.h"

#include "list/ChunkRecord.h"
#include "list/InflatePipeline.h"
#include "list/ParallelDeflate.h"
#include "list/PosixFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace dk {
namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

Result<ContainerCode> Refuse(ContainerCode code, std::string detail = {}) {
    return Result<ContainerCode>::Failed(code, std::move(detail));
}

} // namespace

std::uint64_t MaxExpansion(std::int32_t method) {
    switch (method) {
    case ZIP_CM_STORE:
        return 1;
    case ZIP_CM_BZIP2:
        // A block of at most 900,000 bytes before the run-length stage (runs
        // of 255 bytes in 5) compresses to no less than about 30 bytes.
        return 1600000;
    case ZIP_CM_LZMA:
    case ZIP_CM_XZ:
        // Each 273-byte repeat costs at least a dozen binary decisions of
        // probability at most 1 - 31/2048.
        return 10000;
#ifdef ZIP_CM_ZSTD
    case ZIP_CM_ZSTD:
        // A run block: 4 bytes for up to 128 KiB.
        return 32768;
#endif
    default:
        // Deflate turns at most 2 bits into a 258-byte match: about 1032 to 1.
        return 1032;
    }
}

Result<ContainerCode> UnpackList(const std::string& listPath, DataSink& sink, InflateOn where,
                                 bool checkChunks, std::shared_ptr<const ListSource>* source) {
    // The archive is read through a descriptor of our own, so the stamp is
    // that of the very file the entry comes from.
    // Not blocking: a FIFO or a device given as a list must not hang us.
    const int fd = ::open(listPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Refuse(ContainerCode::ArchiveUnreadable, std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : S_ISREG(info.st_mode) ? errno : EINVAL;
        ::close(fd);
        return Refuse(ContainerCode::ArchiveUnreadable,
                      error == EINVAL ? "not a regular file" : std::strerror(error));
    }
    // A second descriptor stays with the list once it is read: a save takes
    // the bytes the program does not read back from this very file.
    Descriptor held(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (held.get() < 0) {
        const int error = errno;
        ::close(fd);
        return Refuse(ContainerCode::ArchiveUnreadable, std::strerror(error));
    }
    int code = 0;
    Archive archive(zip_fdopen(fd, 0, &code));
    if (!archive) {
        ::close(fd);
        return Refuse(ContainerCode::ArchiveUnreadable, ZipErrorText(code));
    }

    if (zip_get_num_entries(archive.get(), 0) != 1)
        return Refuse(ContainerCode::EntryCount);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive.get(), 0, 0, &st) != 0)
        return Refuse(ContainerCode::EntryCorrupt, zip_strerror(archive.get()));
    if ((st.valid & ZIP_STAT_NAME) && st.name && *st.name &&
        st.name[std::strlen(st.name) - 1] == '/')
        return Refuse(ContainerCode::EntryIsFolder);
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        return Refuse(ContainerCode::EntryEncrypted);

    EntryFacts facts;
    facts.Method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : ZIP_CM_STORE;
    facts.PackedSize = st.comp_size;
    facts.Size = st.size;
    facts.Crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
    zip_uint16_t length = 0;
    if (const zip_uint8_t* field = zip_file_extra_field_get_by_id(
            archive.get(), 0, ChunkRecord::FieldId, 0, &length, ZIP_FL_CENTRAL))
        facts.ChunkRecord.assign(field, field + length);
    std::optional<ChunkRecord> chunks;
    if (checkChunks && facts.Method == ZIP_CM_DEFLATE && (st.valid & ZIP_STAT_CRC)) {
        chunks = ChunkRecord::Decode(facts.ChunkRecord, facts);
        if (chunks && chunks->ChunkBytes != DeflateStream::ChunkBytes)
            chunks.reset();
    }

    std::vector<std::uint32_t> packedCrcs;
    const Outcome outcome = Inflate(archive.get(), st, static_cast<std::uint64_t>(info.st_size),
                                    sink, where, std::move(chunks), packedCrcs);
    if (!outcome.Done())
        return outcome;
    if (!source)
        return {};
    facts.PackedCrcs = std::move(packedCrcs);
    try {
        *source = ListSource::FromFile(held.get(), StampOf(info), std::move(facts));
        held.Release();
    } catch (const std::bad_alloc&) {
        return Refuse(ContainerCode::OutOfMemory);
    }
    return {};
}

} // namespace dk
