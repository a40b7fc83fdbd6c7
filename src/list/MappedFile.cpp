/*
 * Maps whole files into memory and exposes them as a ByteBlock. The three openers differ in how
 * they map: a private copy-on-write mapping, a shared read-only mapping, or a shared writable
 * mapping of a new file with its disk space reserved first. All of them go through Map. On failure
 * they return null with `error` set to an errno value.
 */
#include "list/MappedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dk {
namespace {

// Closes the descriptor on every return path; a mapping stays valid after its descriptor is
// closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

MappedFile::~MappedFile() {
    // A zero size means no mmap was made, so there is nothing to unmap.
    if (size_ != 0)
        ::munmap(data_, size_);
}

std::unique_ptr<MappedFile> MappedFile::Map(int fd, std::uint64_t size, int protection, int flags,
                                            int& error) {
    // Where size_t is narrower than 64 bits, a larger file cannot be mapped at all.
    if (size > std::numeric_limits<std::size_t>::max()) {
        error = ENOMEM;
        return nullptr;
    }
    if (size == 0) // an empty mapping is not allowed; an empty block is
        return std::unique_ptr<MappedFile>(new MappedFile(nullptr, 0));
    void* data = ::mmap(nullptr, static_cast<std::size_t>(size), protection, flags, fd, 0);
    if (data == MAP_FAILED) {
        error = errno;
        return nullptr;
    }
    return std::unique_ptr<MappedFile>(
        new MappedFile(static_cast<std::uint8_t*>(data), static_cast<std::size_t>(size)));
}

std::unique_ptr<MappedFile> MappedFile::OpenPrivate(const std::string& path, int& error) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
        // errno here comes from whichever of open or fstat failed.
        error = errno;
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        // Any non-regular file is reported as EISDIR, not only folders.
        error = EISDIR;
        return nullptr;
    }
    return Map(fd.get(), static_cast<std::uint64_t>(info.st_size), PROT_READ | PROT_WRITE,
               MAP_PRIVATE, error);
}

std::unique_ptr<MappedFile> MappedFile::OpenReadOnly(const std::string& path, int& error) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
        error = errno;
        return nullptr;
    }
    return Map(fd.get(), static_cast<std::uint64_t>(info.st_size), PROT_READ, MAP_SHARED, error);
}

std::unique_ptr<MappedFile> MappedFile::CreateShared(int fd, std::uint64_t size, int& error) {
    error = 0;
    // posix_fallocate takes an off_t, so sizes beyond its range are refused before the call.
    if (size > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        error = EFBIG;
    else if (size != 0)
        error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
    std::unique_ptr<MappedFile> mapped;
    // The file is mapped only once its space is reserved; after that, Map sets `error` itself.
    if (error == 0)
        mapped = Map(fd, size, PROT_READ | PROT_WRITE, MAP_SHARED, error);
#ifdef MADV_POPULATE_WRITE
    // Faulting the pages in one call costs a fraction of faulting them one by
    // one while the data is written; kernels without it just fault as usual.
    if (mapped && size != 0)
        ::madvise(mapped->data_, mapped->size_, MADV_POPULATE_WRITE);
#endif
    return mapped;
}

} // namespace dk
