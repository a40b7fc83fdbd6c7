#include "list/ListPacking.h"

#include "list/ChunkRecord.h"
#include "list/DataOutput.h"
#include "list/FileReplacement.h"
#include "list/ListPaths.h"
#include "list/PosixFiles.h"
#include "list/TemporaryFolder.h"
#include "list/ZipEntryWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <span>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace dk {
namespace {

Result<ContainerCode> Failed(ContainerCode code, std::string detail, int systemError = 0) {
    return Result<ContainerCode>::Failed(code, std::move(detail), systemError);
}

// A failure a helper described, with the error number it left behind.
Result<ContainerCode> FailedWithErrno(ContainerCode code, const std::string& detail) {
    const int error = errno;
    return Failed(code, detail, error);
}

// A failure with what the system said: its words in the detail, its number
// beside them.
Result<ContainerCode> SystemFailed(ContainerCode code, const std::string& about, int error) {
    return Failed(code, about + ": " + std::strerror(error), error);
}

} // namespace

namespace {

// CheckListTarget, with the link resolved into `target`.
Result<ContainerCode> CheckTarget(const std::string& listPath, std::string& target,
                                  struct stat& listInfo, bool& listExists) {
    std::string detail;
    if (listPath.empty())
        return Failed(ContainerCode::ArchiveWriteFailed, "the list file has no name");
    if (!ResolveTarget(listPath, target, detail))
        return FailedWithErrno(ContainerCode::ArchiveWriteFailed, detail);
    listExists = ::stat(target.c_str(), &listInfo) == 0;
    // Replacing a device, a pipe or a socket by a list would take it away
    // from whatever uses it (as root, /dev/null itself).
    if (listExists && !S_ISREG(listInfo.st_mode))
        return Failed(ContainerCode::ListNotAFile, target);
    if (listExists && ReadOnly(target, listInfo))
        return SystemFailed(ContainerCode::ListReadOnly, target, EACCES);
    const std::string folderPath = FolderOf(target).empty() ? "./" : FolderOf(target);
    struct stat folderInfo {};
    if (::stat(folderPath.c_str(), &folderInfo) != 0)
        return SystemFailed(ContainerCode::ArchiveWriteFailed, folderPath, errno);
    if (!S_ISDIR(folderInfo.st_mode))
        return SystemFailed(ContainerCode::ArchiveWriteFailed, folderPath, ENOTDIR);
    if (::access(folderPath.c_str(), W_OK | X_OK) != 0)
        return SystemFailed(ContainerCode::ArchiveWriteFailed, folderPath, errno);
    return {};
}

} // namespace

Result<ContainerCode> CheckListTarget(const std::string& listPath) {
    std::string target;
    struct stat info {};
    bool exists = false;
    return CheckTarget(listPath, target, info, exists);
}

Result<ContainerCode> PackList(const DataWriter& write, const std::string& listPath,
                               const PackOptions& options) {
    std::string target, detail;
    struct stat listInfo {};
    bool listExists = false;
    if (Result<ContainerCode> checked = CheckTarget(listPath, target, listInfo, listExists);
        !checked.Done())
        return checked;
    // Asked before the long work too, so the user hears of it at once.
    if (options.Expected && StampOfPath(target) != *options.Expected)
        return Failed(ContainerCode::ListChanged, target);

    const std::string folderPath = FolderOf(target).empty() ? "./" : FolderOf(target);
    Descriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return SystemFailed(ContainerCode::ArchiveWriteFailed, folderPath, errno);
    NewListFile file(folder.get(), folderPath);
    if (!file.Create(detail))
        return FailedWithErrno(ContainerCode::ArchiveWriteFailed, detail);
    // Where the folder cannot hold a file without a name, the archive is
    // built in our own temporary folder and copied in at the end, so the
    // list's folder holds a name of ours only for that moment.
    TemporaryFolder scratch;
    Descriptor scratchFile;
    std::string scratchPath;
    if (file.Named()) {
        int fd = -1;
        const Result<TemporaryCode> made = scratch.CreateFile("list.zip", scratchPath, fd);
        scratchFile.Reset(fd);
        if (!made.Done())
            return Failed(ContainerCode::ArchiveWriteFailed, made.Detail, made.SystemError);
    }
    const int archiveFd = file.Named() ? scratchFile.get() : file.get();

    std::string name = BaseName(target);
    if (name.empty())
        name = "data";
    ZipEntryWriter zip(archiveFd, name, options.DataSize ? options.DataSize : ~std::uint64_t{0});
    if (!zip.Begin())
        return SystemFailed(ContainerCode::ArchiveWriteFailed, target, zip.Error());
    // Level 9, the maximum the list format has always been written with. The
    // cores share the work while the data is still being written, and the
    // compressed pieces go to the file as they are done.
    DeflatedData packed;
    bool stopped = false, writeFailed = false;
    {
        DeflateStream stream(
            9, std::max(1u, std::thread::hardware_concurrency()),
            [&](std::uint64_t doneBytes) {
                if (!options.Progress || options.Progress(doneBytes))
                    return true;
                stopped = true;
                return false;
            },
            [&](std::span<const std::uint8_t> piece) {
                writeFailed = !zip.Write(piece);
                return !writeFailed;
            });
        const bool written = write(stream);
        packed = stream.Finish();
        if (writeFailed)
            return SystemFailed(ContainerCode::ArchiveWriteFailed, target, zip.Error());
        if (stopped || packed.cancelled)
            return Failed(ContainerCode::Cancelled, {});
        if (!written || !packed.ok)
            return Failed(ContainerCode::OutOfMemory, {});
    }
    ChunkRecord record;
    record.ChunkBytes = static_cast<std::uint32_t>(DeflateStream::ChunkBytes);
    record.Size = packed.size;
    bool recordable = options.RecordChunks;
    for (const DeflatedData::Chunk& chunk : packed.chunks) {
        recordable = recordable && chunk.packed <= 0xFFFFFFFFu;
        record.Chunks.push_back({static_cast<std::uint32_t>(chunk.packed), chunk.crc});
    }
    const std::vector<std::uint8_t> field =
        recordable ? record.Encode() : std::vector<std::uint8_t>{};
    if (!zip.Finish(packed.size, packed.crc, ChunkRecord::FieldId, field))
        return SystemFailed(ContainerCode::ArchiveWriteFailed, target, zip.Error());
    if (file.Named()) {
        if (!CopyInto(scratchPath, file.get(), detail))
            return FailedWithErrno(ContainerCode::ArchiveWriteFailed, detail);
        scratchFile.Reset();
        scratch.Remove();
    }
    KeepOwnerAndMode(file.get(), listExists ? &listInfo : nullptr);
    if (::fsync(file.get()) != 0)
        return SystemFailed(ContainerCode::ArchiveWriteFailed, target, errno);

    // Programs that save one list at the same moment take turns here, and
    // each checks the file it is about to replace once it has its turn: the
    // second finds the first's new file and stops instead of overwriting it.
    Descriptor lock(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (lock.get() >= 0)
        while (::flock(lock.get(), LOCK_EX) != 0 && errno == EINTR) {
        }
    if (options.Expected && StampOfPath(target) != *options.Expected)
        return Failed(ContainerCode::ListChanged, target);
    if (!file.Commit(FileNameOf(target), detail))
        return FailedWithErrno(ContainerCode::ArchiveWriteFailed, detail);
    ::fsync(folder.get());
    if (!options.Written)
        return {};
    struct stat info {};
    const ListFileStamp written =
        ::fstat(file.get(), &info) == 0 ? StampOf(info) : StampOfPath(target);
    EntryFacts facts;
    facts.Method = ZIP_CM_DEFLATE;
    facts.PackedSize = zip.PackedSize();
    facts.Size = packed.size;
    facts.Crc = packed.crc;
    facts.ChunkRecord = field;
    // This process wrote the chunks: the record holds without a check.
    if (!field.empty())
        for (const DeflatedData::Chunk& chunk : packed.chunks)
            facts.PackedCrcs.push_back(chunk.packedCrc);
    try {
        *options.Written = ListSource::FromFile(file.get(), written, std::move(facts));
        file.Release();
    } catch (const std::bad_alloc&) {
    }
    return {};
}

Result<ContainerCode> PackList(const std::string& dataPath, const std::string& listPath,
                               const PackOptions& options) {
    Descriptor source(::open(dataPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0)
        return SystemFailed(ContainerCode::DataFileUnreadable, dataPath, errno);
    PackOptions sized = options;
    struct stat info {};
    if (::fstat(source.get(), &info) == 0 && S_ISREG(info.st_mode))
        sized.DataSize = static_cast<std::uint64_t>(info.st_size);
    bool unreadable = false;
    int error = 0;
    Result<ContainerCode> result = PackList(
        [&](DataOutput& out) {
            const ChunksRead read =
                ReadChunks(source.get(), [&](const std::uint8_t* bytes, std::size_t size) {
                    return out.Write(bytes, size);
                });
            if (read == ChunksRead::ReadFailed) {
                unreadable = true;
                error = errno;
            }
            return read == ChunksRead::Done;
        },
        listPath, sized);
    if (unreadable)
        return SystemFailed(ContainerCode::DataFileUnreadable, dataPath, error);
    return result;
}

} // namespace dk
