/*
 * Generates a made-up list from a seed. WriteSynthetic first lays out the tree breadth first in
 * parallel arrays of kind, level, first child and child count. It then walks the tree depth first
 * and streams one record per node to the output. A xorshift Random draws the kinds, names, sizes
 * and times, so the same shape and seed always give the same list. A second generator feeds only
 * the bytes that producer-shaped records leave arbitrary. Because breadth-first filling gives a
 * folder's children consecutive ids, those children are firstChild to firstChild + childCount - 1.
 */
#include "Synthetic.h"

#include "list/ExtendedSize.h"
#include "list/ListRecord.h"
#include "list/ReadNode.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace dk::mkdk {
namespace {

struct Random {
    // A zero state would stay zero forever. Both seeds used below XOR a 32-bit seed into a
    // constant whose high 32 bits are nonzero, so the state never starts at zero.
    std::uint64_t state;
    std::uint64_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    // Keeps the top 53 bits and divides by 2^53, which gives a double in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
};

std::string Time(Random& random) {
    // One draw yields all six fields. Each divisor is the product of the earlier ranges: 28, 28*12
    // = 336, 336*28 = 9408, 9408*24 = 225792 and 225792*60 = 13547520. Days stop at 28, so every
    // month is valid, and years run from 1998 to 2025. For example, n = 0 gives "01.01.1998
    // 00:00:00".
    const std::uint64_t n = random.Next();
    char text[32];
    std::snprintf(text, sizeof text, "%02u.%02u.%04u %02u:%02u:%02u", unsigned(n % 28 + 1),
                  unsigned(n / 28 % 12 + 1), unsigned(1998 + n / 336 % 28), unsigned(n / 9408 % 24),
                  unsigned(n / 225792 % 60), unsigned(n / 13547520 % 60));
    return text;
}

// Real-looking names: a word or two from a small vocabulary, a number, an
// extension, so the data compresses about as well as a real disk's list.
const char* const Words[] = {"report",  "photo",  "invoice", "backup", "notes",   "draft", "final",
                             "summary", "scan",   "letter",  "budget", "project", "отчёт", "фото",
                             "договор", "письмо", "смета",   "проект", "архив",   "копия"};
const char* const Extensions[] = {".txt", ".jpg", ".pdf", ".doc", ".xlsx", ".png", ".zip", ".mp3"};

std::string Word(Random& random, const TextCodec& codec) {
    // The word is encoded with the list's codec, so a Cyrillic word becomes bytes in that
    // encoding.
    return codec.Encode(Words[random.Next() % std::size(Words)]);
}

void FillBytes(Random& random, std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(random.Next() >> 56);
}

// The producing program copies a text and its terminator into the record it
// reuses and leaves the rest of the field as the earlier records left it.
void PutText(ListRecord& record, std::size_t offset, std::size_t size, std::string_view bytes) {
    // A text longer than size - 1 is cut so that the terminator still fits. With size 8,
    // "abcdefghij" stores "abcdefg" followed by 0, and the bytes after the terminator stay
    // untouched.
    const std::size_t length = std::min(bytes.size(), size - 1);
    std::memcpy(record.Raw.data() + offset, bytes.data(), length);
    record.Raw[offset + length] = 0;
}

} // namespace

bool WriteSynthetic(const SyntheticShape& shape, const TextCodec& codec, DataOutput& out,
                    std::string* error) {
    // Zero records is raised to one, because the root record always exists.
    const std::uint64_t total = std::max<std::uint64_t>(shape.records, 1);
    std::vector<std::uint32_t> firstChild(total, 0), childCount(total, 0);
    std::vector<std::uint32_t> level(total, 0);
    std::vector<char> kind(total, KindFile);
    kind[0] = KindFolder;
    Random random{0x9E3779B97F4A7C15ull ^ shape.seed};

    std::uint64_t count = 1;
    // q walks the nodes in id order, which is breadth-first order, since children take the next
    // free ids. The loop stops once the total is reached, or when q catches up with count because
    // no folder is left to fill.
    for (std::uint64_t q = 0; q < count && count < total; ++q) {
        if (kind[q] != KindFolder || level[q] >= shape.depth)
            continue;
        // Only the last folder filled can get fewer than fanout. With 15 records and fanout 10,
        // the root takes ids 1 to 10, and the first folder among them takes the remaining 4.
        const std::uint64_t children = std::min<std::uint64_t>(shape.fanout, total - count);
        firstChild[q] = static_cast<std::uint32_t>(count);
        childCount[q] = static_cast<std::uint32_t>(children);
        for (std::uint64_t k = 0; k < children; ++k, ++count) {
            level[count] = level[q] + 1;
            // An entry at the depth limit is always a file, so no folder ends up where it could
            // not be filled.
            const bool canHoldMore = level[count] < shape.depth;
            kind[count] = canHoldMore && random.Unit() < shape.folderShare ? KindFolder : KindFile;
        }
    }
    // Running out of folders leaves count short of the total. For example, depth 1 with fanout 10
    // holds at most 11 records, since the root's children cannot be folders.
    if (count < total) {
        if (error)
            *error = "the shape holds only " + std::to_string(count) +
                     " records: raise the fanout, the depth or the folder share";
        return false;
    }

    std::array<std::uint8_t, HeaderBytes> header{};
    const std::string headerText = "Dorvik synthetic list";
    std::memcpy(header.data(), headerText.data(), headerText.size());
    if (!out.Write(header.data(), header.size()))
        return false;

    const std::string folderWord = codec.Encode("папка ");
    // Ids are popped from the back of this stack, which writes the records in pre-order.
    std::vector<std::uint32_t> pending{0};
    ListRecord record;
    // The unread bytes of a producer-shaped list come from a generator of
    // their own, so the fields drawn from `random` stay the clean shape's.
    Random junk{0xD1B54A32D192ED03ull ^ shape.seed};
    // In producer mode the reused buffer starts out as junk bytes, so whatever follows a text's
    // terminator comes from this junk or from earlier records.
    if (shape.producerShaped)
        FillBytes(junk, record.Raw.data(), record.Raw.size());
    std::uint64_t written = 0;
    while (!pending.empty()) {
        const std::uint32_t id = pending.back();
        pending.pop_back();
        // The id in every name keeps the names distinct. Odd ids get "папка " or "img_", and even
        // ids get a random word or "doc_".
        const std::string number = std::to_string(id);
        std::string name;
        if (id == 0)
            name = shape.rootName;
        else if (kind[id] == KindFolder)
            name = (id % 2 ? folderWord : Word(random, codec) + " ") + number;
        else
            name = (id % 2 ? "img_" : "doc_") + Word(random, codec) + "_" + Word(random, codec) +
                   " " + number + Extensions[random.Next() % std::size(Extensions)];
        // Folders have size 0, and files get fewer than 50,000,000 bytes.
        const std::uint64_t bytes = kind[id] == KindFolder ? 0 : random.Next() % 50'000'000;
        const std::string created = Time(random), modified = Time(random);
        // Ids 999, 1999 and so on carry a comment.
        const std::string_view comment = id % 1000 == 999 ? "checked" : "";
        // Both branches draw from random in the same order, and only the producer branch draws
        // from junk. This keeps every read field equal between the two modes.
        if (shape.producerShaped) {
            PutText(record, ListRecord::NameOffset, ListRecord::NameSize, name);
            PutText(record, ListRecord::CommentOffset, ListRecord::CommentSize, comment);
            PutText(record, ListRecord::CreatedOffset, ListRecord::CreatedSize, created);
            PutText(record, ListRecord::ModifiedOffset, ListRecord::ModifiedSize, modified);
            FillBytes(junk, record.Raw.data() + ListRecord::ReservedOffset,
                      ListRecord::ReservedSize);
            // MarkedBelow takes the top 32 bits of a junk draw.
            record.SetMarkedBelow(static_cast<std::int32_t>(junk.Next() >> 32));
            record.SetMark(mark::None);
        } else {
            // Clean mode starts from a fresh ListRecord each time, so nothing carries over from
            // the previous record.
            record = ListRecord{};
            record.SetName(name);
            record.SetComment(comment);
            record.SetCreated(created);
            record.SetModified(modified);
        }
        record.SetKind(kind[id]);
        EncodeExtended(bytes, record.SizeBytes());
        // Folders have no attributes. Files are Archive, and every 97th id is also Damaged.
        record.SetAttributes(kind[id] == KindFolder
                                 ? 0
                                 : (id % 97 == 0 ? attr::Damaged | attr::Archive : attr::Archive));
        record.SetStrikeOut(id % 89 == 0 ? 1 : 0);
        record.SetLevel(static_cast<std::int32_t>(level[id]));
        // A record with no children gets -1.
        record.SetLastChildIndex(static_cast<std::int32_t>(childCount[id]) - 1);
        if (!out.Write(record.Raw.data(), record.Raw.size())) {
            if (error)
                *error = "write failed";
            return false;
        }
        ++written;
        // Children are pushed last first, so the first child is written next.
        for (std::uint32_t k = childCount[id]; k > 0; --k)
            pending.push_back(firstChild[id] + k - 1);
    }
    // Every id is reachable from the root, so this holds whenever all writes succeeded.
    return written == total;
}

} // namespace dk::mkdk
