// Data compressed in chunks apart must still come out as one raw deflate
// stream that plain zlib inflates back to the data, with each chunk's facts
// as a plain computation over the data gives them; and chunks copied from
// one such stream into another must make a stream just as valid.
#include "list/ParallelDeflate.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <span>
#include <string>
#include <vector>
#include <zlib.h>

namespace dk {
namespace {

constexpr std::size_t Chunk = DeflateStream::ChunkBytes;

std::uint32_t Crc(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

struct Inflated {
    std::vector<std::uint8_t> data;
    bool ended = false;     // the final block was read
    std::size_t unread = 0; // bytes after it
};

// Plain zlib, raw deflate with a 32 KiB window as any ZIP reader inflates.
Inflated Inflate(std::span<const std::uint8_t> packed) {
    Inflated out;
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    z.next_in = const_cast<std::uint8_t*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    std::vector<std::uint8_t> buffer(1 << 16);
    for (;;) {
        z.next_out = buffer.data();
        z.avail_out = static_cast<uInt>(buffer.size());
        const int status = inflate(&z, Z_NO_FLUSH);
        out.data.insert(out.data.end(), buffer.data(), z.next_out);
        if (status == Z_STREAM_END) {
            out.ended = true;
            break;
        }
        if (status == Z_BUF_ERROR && z.avail_in == 0)
            break; // all read, no final block
        if (status != Z_OK) {
            ADD_FAILURE() << "inflate: " << (z.msg ? z.msg : "error " + std::to_string(status));
            break;
        }
    }
    out.unread = z.avail_in;
    inflateEnd(&z);
    return out;
}

// Runs of noise (stored blocks), of a short pattern and of zeros, so the
// chunks end in every kind of block.
std::vector<std::uint8_t> SomeData(std::size_t size, std::mt19937& random) {
    std::vector<std::uint8_t> data(size);
    for (std::size_t at = 0; at < size;) {
        const std::size_t run = std::min<std::size_t>(size - at, 1 + random() % 100000);
        switch (random() % 3) {
        case 0:
            for (std::size_t i = 0; i < run; ++i)
                data[at + i] = static_cast<std::uint8_t>(random());
            break;
        case 1: {
            const std::uint32_t pattern = random(), length = 1 + random() % 4;
            for (std::size_t i = 0; i < run; ++i)
                data[at + i] = static_cast<std::uint8_t>(pattern >> (8 * (i % length)));
            break;
        }
        default:
            break;
        }
        at += run;
    }
    return data;
}

enum class Feed { Pieces, PiecesToSink, AllAtOnce };

// Writes `data` in pieces of random sizes, empty ones included, some
// crossing a chunk's end.
bool WriteInPieces(DeflateStream& stream, std::span<const std::uint8_t> data,
                   std::mt19937& random) {
    while (!data.empty()) {
        const std::size_t sizes[] = {0, 1, random() % 4096, random() % (Chunk + Chunk / 2)};
        const std::size_t n = std::min(data.size(), sizes[random() % 4]);
        if (!stream.Write(data.data(), n))
            return false;
        data = data.subspan(n);
    }
    return true;
}

// A stream's result with its pieces, whether they went to a sink or not.
struct Packed {
    DeflatedData result;
    std::vector<std::vector<std::uint8_t>> pieces;
};

Packed Collect(DeflatedData result, std::vector<std::vector<std::uint8_t>> taken) {
    Packed packed{std::move(result), std::move(taken)};
    for (const DeflatedData::Piece& piece : packed.result.pieces)
        packed.pieces.emplace_back(piece.bytes.get(), piece.bytes.get() + piece.size);
    return packed;
}

// What a stream of `data` must report and hold.
void CheckStream(const Packed& packed, std::span<const std::uint8_t> data) {
    const DeflatedData& result = packed.result;
    ASSERT_TRUE(result.ok);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.size, data.size());
    EXPECT_EQ(result.crc, Crc(data));
    // An empty stream still has its one, empty, final chunk.
    const std::size_t count = data.empty() ? 1 : (data.size() + Chunk - 1) / Chunk;
    ASSERT_EQ(result.chunks.size(), count);
    ASSERT_EQ(packed.pieces.size(), count) << "one piece a chunk";
    std::vector<std::uint8_t> joined;
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(testing::Message() << "chunk " << i);
        const auto input = data.subspan(i * Chunk, std::min(Chunk, data.size() - i * Chunk));
        const std::vector<std::uint8_t>& piece = packed.pieces[i];
        EXPECT_EQ(result.chunks[i].crc, Crc(input));
        EXPECT_EQ(result.chunks[i].packed, piece.size());
        EXPECT_EQ(result.chunks[i].packedCrc, Crc(piece));
        // Each chunk starts its own dictionary, so it inflates alone, and
        // only the last one ends the stream: what lets a later stream copy it.
        const Inflated alone = Inflate(piece);
        EXPECT_TRUE(std::ranges::equal(alone.data, input));
        EXPECT_EQ(alone.ended, i + 1 == count);
        EXPECT_EQ(alone.unread, 0u);
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(result.packedSize, joined.size());
    const Inflated whole = Inflate(joined);
    EXPECT_TRUE(std::ranges::equal(whole.data, data)) << "the joined pieces inflate to the data";
    EXPECT_TRUE(whole.ended);
    EXPECT_EQ(whole.unread, 0u);
}

TEST(ParallelDeflate, PiecesJoinIntoOneStreamOfTheDataWithEachChunksFacts) {
    struct Case {
        std::size_t size;
        int level;
        unsigned threads;
        Feed feed;
    };
    const Case cases[] = {
        {0, 6, 2, Feed::Pieces},
        {0, 9, 1, Feed::PiecesToSink},
        {1, 12, 2, Feed::AllAtOnce},
        {1, 0, 1, Feed::PiecesToSink},
        {70000, 12, 2, Feed::Pieces},
        {Chunk - 1, 1, 2, Feed::PiecesToSink},
        {Chunk, 0, 2, Feed::Pieces},
        {Chunk + 1, 9, 1, Feed::AllAtOnce},
        {3 * Chunk + 12345, 6, 2, Feed::PiecesToSink},
    };
    std::mt19937 random(20240701);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << ", level " << c.level << ", "
                                        << c.threads << " threads, feed " << int(c.feed));
        const std::vector<std::uint8_t> data = SomeData(c.size, random);
        std::vector<std::vector<std::uint8_t>> taken;
        const PieceSink sink = [&](std::span<const std::uint8_t> piece) {
            taken.emplace_back(piece.begin(), piece.end());
            return true;
        };
        Packed first;
        if (c.feed == Feed::AllAtOnce) {
            first = Collect(ParallelDeflate(data, c.level, c.threads), {});
        } else {
            DeflateStream stream(c.level, c.threads, {},
                                 c.feed == Feed::PiecesToSink ? sink : PieceSink{});
            ASSERT_TRUE(WriteInPieces(stream, data, random));
            EXPECT_EQ(stream.Written(), data.size());
            DeflatedData result = stream.Finish();
            EXPECT_TRUE(c.feed != Feed::PiecesToSink || result.pieces.empty())
                << "the sink took them";
            first = Collect(std::move(result), std::move(taken));
        }
        CheckStream(first, data);
        if (testing::Test::HasFatalFailure())
            return;

        // The same data again, every other chunk copied from the first
        // stream and the rest compressed anew, once starting each way: a
        // copy follows compressed data and precedes it, and the last chunk
        // is both copied, final block and all, and compressed.
        const std::size_t count = first.pieces.size();
        for (const std::size_t copyFirst : {0, 1}) {
            SCOPED_TRACE(copyFirst ? "copies from the first chunk" : "copies from the second");
            const auto copied = [&](std::size_t i) { return (i + copyFirst) % 2 == 1; };
            DeflateStream again(c.level, c.threads);
            for (std::size_t i = 0; i < count; ++i) {
                const auto input =
                    std::span(data).subspan(i * Chunk, std::min(Chunk, data.size() - i * Chunk));
                ASSERT_TRUE(copied(i)
                                ? again.WritePacked(first.pieces[i], input.size(),
                                                    first.result.chunks[i].crc, i + 1 == count)
                                : WriteInPieces(again, input, random));
            }
            const Packed second = Collect(again.Finish(), {});
            CheckStream(second, data);
            for (std::size_t i = 0; i < std::min(count, second.pieces.size()); ++i)
                EXPECT_TRUE(!copied(i) || second.pieces[i] == first.pieces[i])
                    << "chunk " << i << " copied as it was";
        }
    }
}

} // namespace
} // namespace dk
