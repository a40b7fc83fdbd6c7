/*
 * Moves file bytes with raw POSIX calls. WriteAll pushes a buffer out however many writes it
 * takes. ReadChunks reads a descriptor to its end through one reused 1 MiB buffer. CopyInto chains
 * the two to copy a named file, turning a failure into readable words while keeping errno for the
 * caller.
 */
#include "list/PosixFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <vector>

namespace dk {

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t w = ::write(fd, bytes, size);
        // An interrupted write wrote nothing, so the same bytes are tried again.
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            // A write that takes nothing would loop forever; it is reported as EIO so that errno
            // still says something.
            if (w == 0)
                errno = EIO;
            return false;
        }
        // A partial write moves past what was taken: 10 bytes asked and 4 written leaves 6 for the
        // next call.
        bytes += w;
        size -= static_cast<std::size_t>(w);
    }
    return true;
}

ChunksRead ReadChunks(int source,
                      const std::function<bool(const std::uint8_t*, std::size_t)>& take) {
    std::vector<std::uint8_t> buffer(CopyChunk);
    for (;;) {
        const ssize_t n = ::read(source, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ChunksRead::ReadFailed;
        // Zero bytes read is the end of the file; the last chunk handed on may have been shorter
        // than the buffer.
        if (n == 0)
            return ChunksRead::Done;
        if (!take(buffer.data(), static_cast<std::size_t>(n)))
            return ChunksRead::Stopped;
    }
}

bool CopyInto(const std::string& from, int to, std::string& detail) {
    // The source closes when `source` leaves scope, on every return below.
    Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0) {
        const int error = errno;
        detail = from + ": " + std::strerror(error);
        errno = error;
        return false;
    }
    const ChunksRead read =
        ReadChunks(source.get(), [&](const std::uint8_t* bytes, std::size_t size) {
            return WriteAll(to, bytes, size);
        });
    switch (read) {
    case ChunksRead::Done:
        return true;
    case ChunksRead::ReadFailed:
    // Stopped means WriteAll failed, so the words leave out the source's name: the error belongs
    // to `to`.
    case ChunksRead::Stopped: {
        // The caller may want the number too; the words must not change it.
        const int error = errno;
        detail =
            std::string(read == ChunksRead::ReadFailed ? from + ": " : "") + std::strerror(error);
        errno = error;
        return false;
    }
    }
    return false;
}

} // namespace dk
