/*
 * Writes a list tree as a text export. WriteTextLines walks the entries with their folder paths
 * and writes one line per file into any DataOutput. ExportFile is that output over a POSIX
 * descriptor: it buffers writes and keeps the first failure, and it is used in the order Create,
 * then Write calls, then Finish, which flushes, checks the file still has a link, and closes it.
 * WriteTextExport and ExportTextFile chain those steps, and the remaining functions give the user
 * message and the file names the export dialog proposes and accepts.
 */
#include "output/TextExport.h"

#include "list/ListFileStamp.h"
#include "list/ListPaths.h"
#include "output/FolderWalk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dk {

namespace {

constexpr std::string_view LineEnd = "\r\n";
// The buffer holds 1 MiB; Write flushes only when it is full, and Finish writes whatever remains.
constexpr std::size_t BufferBytes = 1 << 20;

} // namespace

std::string& LastExportFolder() {
    // A function-local static, created on the first call and shared by every caller until the
    // program ends.
    static std::string folder;
    return folder;
}

ExportCode WriteTextLines(std::span<ListNode* const> entries, DataOutput& out,
                          std::string& lastExportFolder, ProgressSink* progress,
                          std::uint64_t* files) {
    // Stays Done unless the callback stops the walk, so it says why the walk ended early.
    ExportCode status = ExportCode::Done;
    std::string line;
    WalkWithFolderPath(entries, [&](const ListNode& entry, std::string_view path) {
        // One step per entry, folders too; cancelling stops before the next line.
        if (progress) {
            progress->Step();
            if (progress->CancelRequested()) {
                status = ExportCode::Cancelled;
                return false;
            }
        }
        const NodeRecord& record = *entry.Record;
        if (record.Kind() == KindFolder)
            return true;
        line.clear();
        // With files x and y in folder A and z in folder B, the lines are an empty line, x, y, an
        // empty line, then z; a file in the folder remembered from the last line gets no empty
        // line.
        if (path != lastExportFolder) {
            line += LineEnd;
            lastExportFolder = path;
        }
        // Only a StrikeOut value of exactly 1 adds a star; a damaged record adds another, so a
        // struck damaged file starts with "**".
        if (record.StrikeOut() == 1)
            line += '*';
        if (record.IsDamaged())
            line += '*';
        AppendEntryPath(line, path, record.Name());
        line += LineEnd;
        if (!out.Write(line.data(), line.size())) {
            status = ExportCode::WriteFailed;
            return false;
        }
        // Counts only lines that Write accepted; folders and the line that failed are not counted.
        if (files)
            ++*files;
        return true;
    });
    return status;
}

ExportFile::~ExportFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

Result<ExportCode> ExportFile::Create(const std::string& path, const std::string& listPath) {
    if (fd_ >= 0)
        ::close(fd_);
    // Opened before it is emptied, so the file about to be emptied is the
    // very one compared with the list, whatever links lead to either.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        return Result<ExportCode>::Failed(ExportCode::CreateFailed, std::strerror(errno));
    struct stat info {};
    const bool known = ::fstat(fd_, &info) == 0;
    // An empty listPath skips the identity check. A failed fstat is reported as CreateFailed, with
    // errno kept before close can change it.
    if (!known || (!listPath.empty() && SameFile(StampOf(info), StampOfPath(listPath)))) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        return known ? Result<ExportCode>::Failed(ExportCode::ListItself, path)
                     : Result<ExportCode>::Failed(ExportCode::CreateFailed, std::strerror(error));
    }
    // As O_TRUNC would: a device or a pipe is written to as it is.
    if (S_ISREG(info.st_mode) && ::ftruncate(fd_, 0) != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        return Result<ExportCode>::Failed(ExportCode::CreateFailed, std::strerror(error));
    }
    // The buffer and the failure state are reset only once the file is open and checked, so one
    // ExportFile can be created again after Finish.
    buffer_.resize(BufferBytes);
    used_ = 0;
    failed_ = false;
    detail_.clear();
    return {};
}

void ExportFile::Fail(const std::string& reason) {
    // Only the first reason is kept, so a later close error does not hide the write error before
    // it.
    if (!failed_)
        detail_ = reason;
    failed_ = true;
}

bool ExportFile::Flush() {
    std::size_t written = 0;
    while (written < used_) {
        const ssize_t n = ::write(fd_, buffer_.data() + written, used_ - written);
        // An interrupted write is retried; a write of zero bytes counts as a failure, so the loop
        // cannot spin forever.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Fail(n < 0 ? std::strerror(errno) : "nothing was written");
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // The buffer is emptied only after everything was written; after a failure, failed_ makes
    // every later Write return false.
    used_ = 0;
    return true;
}

bool ExportFile::Write(const void* bytes, std::size_t size) {
    if (fd_ < 0 || failed_)
        return false;
    const auto* p = static_cast<const char*>(bytes);
    while (size > 0) {
        // A 3 MiB call fills and flushes the buffer twice and leaves its last MiB buffered for the
        // next Write or Finish.
        if (used_ == buffer_.size() && !Flush())
            return false;
        const std::size_t part = std::min(size, buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, p, part);
        used_ += part;
        p += part;
        size -= part;
    }
    return true;
}

Result<ExportCode> ExportFile::Finish() {
    if (fd_ < 0)
        return Result<ExportCode>::Failed(ExportCode::WriteFailed, "the file is not open");
    // Flush's result is not needed here: a failure sets failed_ through Fail, and that is checked
    // below.
    if (!failed_)
        Flush();
    // A file removed while it was written leaves no export behind, however
    // well the writes went.
    struct stat info {};
    // A link count of zero means the file was unlinked while it was open; only regular files are
    // checked.
    if (!failed_ && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 0)
        Fail("the file was removed while it was written");
    // Close runs even after a failure, so the descriptor is always given back; its error is
    // reported only when nothing failed before.
    if (::close(fd_) != 0)
        Fail(std::strerror(errno));
    fd_ = -1;
    buffer_.clear();
    // Gives the 1 MiB back between exports.
    buffer_.shrink_to_fit();
    if (failed_)
        return Result<ExportCode>::Failed(ExportCode::WriteFailed, detail_);
    return {};
}

Result<ExportCode> WriteTextExport(const ListNode& root, ExportFile& file,
                                   std::string& lastExportFolder, ProgressSink* progress,
                                   std::uint64_t* filesWritten) {
    std::uint64_t files = 0;
    const ExportCode written =
        WriteTextLines(root.Children, file, lastExportFolder, progress, &files);
    // A cancelled export keeps what it wrote, so that much must still reach
    // the disk.
    Result<ExportCode> finished = file.Finish();
    // A WriteFailed from the lines needs no handling here, since ExportFile's Write failed only
    // with failed_ set, which Finish reports. A failure in Finish wins over a cancel.
    if (finished.Done() && written == ExportCode::Cancelled)
        finished.Code = ExportCode::Cancelled;
    // Set even after a cancel or a failure, to the lines written until then.
    if (filesWritten)
        *filesWritten = files;
    return finished;
}

Result<ExportCode> ExportTextFile(const ListNode& root, const std::string& path,
                                  const std::string& listPath, std::string& lastExportFolder,
                                  ProgressSink* progress, std::uint64_t* files) {
    ExportFile file;
    Result<ExportCode> created = file.Create(path, listPath);
    if (!created.Done())
        return created;
    return WriteTextExport(root, file, lastExportFolder, progress, files);
}

std::string ExportMessage(const LocaleTexts& texts, const Result<ExportCode>& result,
                          const std::string& path) {
    switch (result.Code) {
    case ExportCode::Done:
    case ExportCode::Cancelled:
        return {};
    case ExportCode::CreateFailed:
        return texts.Message(message::CreateFileError);
    case ExportCode::WriteFailed:
        return texts.Message(message::CreateFileError) + " - " + path;
    case ExportCode::ListItself:
        return texts.Note(note::ExportOverList) + path;
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::string DefaultExportName(const std::string& listPath) {
    const std::string name = FileNameOf(listPath);
    // Only the last dot counts, so my.list.dk loses just ".dk".
    const auto dot = name.rfind('.');
    // A leading dot starts a hidden name, not an extension.
    if (dot == std::string::npos || dot == 0)
        return name + ".txt";
    return name.substr(0, dot) + ".txt";
}

std::string ExportFileName(const std::string& chosen) {
    const auto slash = chosen.rfind(PathSeparator);
    // The search starts after the last separator, so a dot in a folder does not count:
    // "dir.v2/out" gives "dir.v2/out.txt".
    const auto start = slash == std::string::npos ? 0 : slash + 1;
    if (chosen.find('.', start) == std::string::npos)
        return chosen + ".txt";
    return chosen;
}

} // namespace dk
