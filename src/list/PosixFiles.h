#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unistd.h>

namespace dk {

// The bytes one buffer holds, whether a file is copied through it or an
// entry inflated into it.
constexpr std::size_t CopyChunk = 1 << 20;

// An open file that closes with its owner, unless it was handed on.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Writes all of `bytes`, however many writes that takes; a failed write
// leaves its errno (EIO for a write that took nothing).
bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size);

enum class ChunksRead { Done, ReadFailed, Stopped };

// Reads `source` to its end in chunks, handing each to `take`, which may stop
// the reading; a failed read leaves its errno.
ChunksRead ReadChunks(int source,
                      const std::function<bool(const std::uint8_t*, std::size_t)>& take);

// Copies the file at `from` into `to` from where `to` stands; on failure
// `detail` says what the system said, naming `from` when reading it failed.
bool CopyInto(const std::string& from, int to, std::string& detail);

} // namespace dk
