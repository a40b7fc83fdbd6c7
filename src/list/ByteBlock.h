#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace dk {

// A contiguous, writable run of bytes: list data built in memory whole, as
// tools and tests make it, to be read by ReadNode in one piece.
class ByteBlock {
public:
    virtual ~ByteBlock() = default;
    virtual std::span<std::uint8_t> Bytes() = 0;
};

class BufferBlock final : public ByteBlock {
public:
    explicit BufferBlock(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::span<std::uint8_t> Bytes() override { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace dk
