#include "list/ListContainer.h"

#include "list/ChunkRecord.h"
#include "list/ListPaths.h"
#include "list/ParallelDeflate.h"
#include "list/TemporaryFolder.h"
#include "list/ZipEntryWriter.h"

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <random>
#include <span>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace dk {

const char* ContainerErrorText(ContainerError error) {
    switch (error) {
    case ContainerError::None:
        return "no error";
    case ContainerError::ArchiveUnreadable:
        return "the file is missing, cannot be read or is not a ZIP archive";
    case ContainerError::EntryCount:
        return "the archive does not hold exactly one entry";
    case ContainerError::EntryIsFolder:
        return "the archive's entry is a folder";
    case ContainerError::EntryEncrypted:
        return "the archive's entry is encrypted";
    case ContainerError::EntryTooLarge:
        return "the entry declares more data than its compressed bytes can hold";
    case ContainerError::EntryCorrupt:
        return "the entry's data is damaged";
    case ContainerError::EntryUnsupported:
        return "the entry is compressed with an unsupported method";
    case ContainerError::OutOfMemory:
        return "not enough memory";
    case ContainerError::Stopped:
        return "stopped";
    case ContainerError::DataFileUnreadable:
        return "the data file cannot be read";
    case ContainerError::ListReadOnly:
        return "the list file is read-only";
    case ContainerError::ArchiveWriteFailed:
        return "the list file cannot be written";
    case ContainerError::ListChanged:
        return "the list file was changed by another program since it was opened";
    case ContainerError::Cancelled:
        return "cancelled";
    case ContainerError::ChunksMisrecorded:
        return "the chunk record does not match the data";
    }
    return "unknown error";
}

namespace {

constexpr std::size_t CopyChunk = 1 << 20;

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

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

struct Outcome {
    ContainerError error = ContainerError::None;
    std::string detail;
};

Outcome Fail(ContainerError error, std::string detail = {}) {
    return {error, std::move(detail)};
}

// Where inflated data goes: a buffer to fill, then handed on.
class PieceOut {
public:
    virtual ~PieceOut() = default;
    // Room for the next piece; empty when the receiver wants no more.
    virtual std::span<std::uint8_t> Space() = 0;
    // The first `size` bytes of the last Space are the next piece.
    virtual void Commit(std::size_t size) = 0;
};

// One entry being inflated: everything that can be checked is checked and
// the entry is open before the first byte is inflated.
struct Inflation {
    Entry entry;
    bool raw = false; // a raw deflate stream, inflated here with ISA-L
    std::uint64_t packed = 0;
    std::uint64_t size = 0;
    bool checkCrc = false;
    std::uint32_t crc = 0;
    std::unique_ptr<std::uint8_t[]> input;
    std::unique_ptr<inflate_state> state;
    // Chunks to check one by one, and the CRCs of their compressed bytes.
    std::optional<ChunkRecord> chunks;
    std::vector<std::uint32_t> packedCrcs;
};

// The raw deflate stream is read and inflated by ISA-L (libzip inflates with
// zlib, which takes about four times as long); the CRC is checked here, as
// libzip does not see the data. Any other method goes through libzip, which
// inflates and checks the CRC. Either way the declared size is checked
// against what the method can produce before anything is read, and the
// stream is read no further than that size.
Outcome OpenEntry(zip_t* archive, const zip_stat_t& st, std::uint64_t archiveSize,
                  Inflation& inflation) {
    if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
        return Fail(ContainerError::EntryCorrupt, "the entry's sizes are unknown");
    if (st.comp_size > archiveSize)
        return Fail(ContainerError::EntryCorrupt, "compressed size beyond the end of the file");
    const std::int32_t method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : ZIP_CM_STORE;
    if (st.size > (st.comp_size + 1) * MaxExpansion(method))
        return Fail(ContainerError::EntryTooLarge);
    inflation.raw = (st.valid & ZIP_STAT_COMP_METHOD) && method == ZIP_CM_DEFLATE;
    inflation.packed = st.comp_size;
    inflation.size = st.size;
    inflation.checkCrc = inflation.raw && (st.valid & ZIP_STAT_CRC);
    inflation.crc = st.crc;
    if (inflation.raw) {
        inflation.input.reset(new (std::nothrow) std::uint8_t[CopyChunk]);
        inflation.state.reset(new (std::nothrow) inflate_state);
        if (!inflation.input || !inflation.state)
            return Fail(ContainerError::OutOfMemory);
        isal_inflate_init(inflation.state.get());
        inflation.state->crc_flag = ISAL_DEFLATE;
    }
    inflation.entry.reset(zip_fopen_index(archive, 0, inflation.raw ? ZIP_FL_COMPRESSED : 0));
    if (!inflation.entry) {
        const int code = zip_error_code_zip(zip_get_error(archive));
        if (code == ZIP_ER_COMPNOTSUPP)
            return Fail(ContainerError::EntryUnsupported);
        if (code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_NOPASSWD)
            return Fail(ContainerError::EntryEncrypted);
        if (code == ZIP_ER_MEMORY)
            return Fail(ContainerError::OutOfMemory);
        return Fail(ContainerError::EntryCorrupt, zip_strerror(archive));
    }
    return {};
}

Outcome PumpDeflated(Inflation& inflation, PieceOut& out) {
    inflate_state* state = inflation.state.get();
    std::uint64_t read = 0, total = 0;
    std::uint32_t crc = 0;
    for (;;) {
        if (state->avail_in == 0 && read < inflation.packed) {
            const zip_int64_t n =
                zip_fread(inflation.entry.get(), inflation.input.get(),
                          std::min<std::uint64_t>(CopyChunk, inflation.packed - read));
            if (n <= 0)
                return Fail(ContainerError::EntryCorrupt, "compressed data ends early");
            read += static_cast<std::uint64_t>(n);
            state->next_in = inflation.input.get();
            state->avail_in = static_cast<std::uint32_t>(n);
        }
        const bool inputLeft = state->avail_in > 0;
        const std::span<std::uint8_t> space = out.Space();
        if (space.empty())
            return Fail(ContainerError::Stopped);
        state->next_out = space.data();
        state->avail_out = static_cast<std::uint32_t>(space.size());
        if (isal_inflate(state) != ISAL_DECOMP_OK)
            return Fail(ContainerError::EntryCorrupt, "the data does not inflate");
        const std::size_t produced = space.size() - state->avail_out;
        total += produced;
        if (total > inflation.size)
            return Fail(ContainerError::EntryCorrupt, "the data runs past its declared size");
        // The inflater sets the pace of an open: ISA-L's CRC takes less than
        // half the time of libdeflate's, on a piece that is still in cache.
        crc = crc32_gzip_refl(crc, space.data(), produced);
        out.Commit(produced);
        if (state->block_state == ISAL_BLOCK_FINISH)
            break;
        if (produced == 0 && !inputLeft && read >= inflation.packed)
            return Fail(ContainerError::EntryCorrupt, "compressed data ends early");
    }
    if (total != inflation.size)
        return Fail(ContainerError::EntryCorrupt, "the data does not inflate to its declared size");
    if (inflation.checkCrc && crc != inflation.crc)
        return Fail(ContainerError::EntryCorrupt, "CRC mismatch");
    return {};
}

// Each chunk inflated from its own first byte, fed exactly its compressed
// bytes: it must give exactly its size and CRC and end where the record
// says, on a byte boundary after its last block, and only the last chunk
// with the final block. What it gives is handed on as it comes; when a
// chunk fails, what was handed on is to be thrown away.
Outcome PumpChunks(Inflation& inflation, PieceOut& out) {
    const ChunkRecord& record = *inflation.chunks;
    inflate_state* state = inflation.state.get();
    const auto lies = [] { return Fail(ContainerError::ChunksMisrecorded); };
    for (std::size_t k = 0; k < record.Chunks.size(); ++k) {
        const bool last = k + 1 == record.Chunks.size();
        const std::uint64_t size =
            last ? record.Size - k * std::uint64_t{record.ChunkBytes} : record.ChunkBytes;
        std::uint64_t fed = 0, produced = 0;
        std::uint32_t crc = 0, packedCrc = 0;
        isal_inflate_reset(state);
        state->crc_flag = ISAL_DEFLATE;
        // The next piece of the chunk's compressed bytes, never past its end.
        const auto feed = [&] {
            const zip_int64_t n =
                zip_fread(inflation.entry.get(), inflation.input.get(),
                          std::min<std::uint64_t>(CopyChunk, record.Chunks[k].Packed - fed));
            if (n <= 0)
                return false;
            fed += static_cast<std::uint64_t>(n);
            packedCrc =
                crc32_gzip_refl(packedCrc, inflation.input.get(), static_cast<std::uint64_t>(n));
            state->next_in = inflation.input.get();
            state->avail_in = static_cast<std::uint32_t>(n);
            return true;
        };
        const auto endsEarly = [] {
            return Fail(ContainerError::EntryCorrupt, "compressed data ends early");
        };
        for (;;) {
            if (state->avail_in == 0 && fed < record.Chunks[k].Packed && !feed())
                return endsEarly();
            if (produced == size)
                break;
            const std::span<std::uint8_t> space = out.Space();
            if (space.empty())
                return Fail(ContainerError::Stopped);
            const auto room =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(space.size(), size - produced));
            state->next_out = space.data();
            state->avail_out = room;
            const std::uint32_t inBefore = state->avail_in;
            if (isal_inflate(state) != ISAL_DECOMP_OK)
                return lies();
            const std::size_t n = room - state->avail_out;
            crc = crc32_gzip_refl(crc, space.data(), n);
            produced += n;
            out.Commit(n);
            if (n == 0 && state->avail_in == inBefore)
                return lies(); // stuck short of the chunk's size
        }
        // Nothing more may come out of the chunk, and it ends where it should.
        std::uint8_t extra = 0;
        while (fed < record.Chunks[k].Packed || state->avail_in > 0) {
            if (state->avail_in == 0 && !feed())
                return endsEarly();
            state->next_out = &extra;
            state->avail_out = 1;
            const std::uint32_t inBefore = state->avail_in;
            if (isal_inflate(state) != ISAL_DECOMP_OK || state->avail_out == 0)
                return lies();
            if (state->avail_in == inBefore)
                break;
        }
        const bool ended = last ? state->block_state == ISAL_BLOCK_FINISH
                                : state->avail_in == 0 && state->read_in_length == 0 &&
                                      state->block_state == ISAL_BLOCK_NEW_HDR;
        if (!ended || fed != record.Chunks[k].Packed || crc != record.Chunks[k].Crc)
            return lies();
        inflation.packedCrcs.push_back(packedCrc);
    }
    return {};
}

Outcome PumpStreamed(Inflation& inflation, PieceOut& out) {
    std::uint64_t total = 0;
    for (;;) {
        const std::span<std::uint8_t> space = out.Space();
        if (space.empty())
            return Fail(ContainerError::Stopped);
        // One byte more than declared is enough to know the stream runs past it.
        const std::uint64_t room = inflation.size + 1 - total;
        const zip_int64_t n = zip_fread(inflation.entry.get(), space.data(),
                                        std::min<std::uint64_t>(space.size(), room));
        if (n < 0)
            return Fail(ContainerError::EntryCorrupt,
                        zip_error_strerror(zip_file_get_error(inflation.entry.get())));
        total += static_cast<std::uint64_t>(n);
        if (total > inflation.size)
            return Fail(ContainerError::EntryCorrupt, "the data runs past its declared size");
        out.Commit(static_cast<std::size_t>(n));
        if (n == 0)
            break;
    }
    if (total != inflation.size)
        return Fail(ContainerError::EntryCorrupt, "the data does not have its declared size");
    return {};
}

Outcome Pump(Inflation& inflation, PieceOut& out) {
    if (inflation.chunks)
        return PumpChunks(inflation, out);
    return inflation.raw ? PumpDeflated(inflation, out) : PumpStreamed(inflation, out);
}

// Pieces go straight to the receiver, on this thread.
class DirectOut final : public PieceOut {
public:
    explicit DirectOut(DataSink& sink) : sink_(sink) {}
    bool Make() {
        buffer_.reset(new (std::nothrow) std::uint8_t[CopyChunk]);
        return buffer_ != nullptr;
    }
    std::span<std::uint8_t> Space() override {
        if (stopped_)
            return {};
        return {buffer_.get(), CopyChunk};
    }
    void Commit(std::size_t size) override {
        if (size > 0 && !sink_.Take({buffer_.get(), size}))
            stopped_ = true;
    }

private:
    DataSink& sink_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    bool stopped_ = false;
};

// Inflating on a thread of its own while this one hands the pieces to the
// receiver: on two cores reading the tree costs next to nothing on top of
// inflating. A few buffers go round between the two.
class PipedOut final : public PieceOut {
public:
    static constexpr std::size_t Buffers = 4;

    bool Make() {
        for (std::size_t i = 0; i < Buffers; ++i) {
            std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[CopyChunk]);
            if (!buffer)
                return false;
            free_.push_back(std::move(buffer));
        }
        return true;
    }

    // The inflating thread.
    std::span<std::uint8_t> Space() override {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || !free_.empty(); });
        if (stopped_)
            return {};
        filling_ = std::move(free_.back());
        free_.pop_back();
        return {filling_.get(), CopyChunk};
    }
    void Commit(std::size_t size) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (size > 0)
            full_.push_back({std::move(filling_), size});
        else
            free_.push_back(std::move(filling_));
        changed_.notify_all();
    }
    void Done(Outcome outcome) {
        std::lock_guard<std::mutex> lock(mutex_);
        outcome_ = std::move(outcome);
        done_ = true;
        changed_.notify_all();
    }

    // Any thread: the inflater gets no more room.
    void Stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

    // This thread: hands every piece over, then says how the inflating ended.
    Outcome Deliver(DataSink& sink) {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return done_ || !full_.empty(); });
            if (full_.empty())
                break;
            Piece piece = std::move(full_.front());
            full_.pop_front();
            lock.unlock();
            const bool more = stopped_ || sink.Take({piece.bytes.get(), piece.size});
            lock.lock();
            free_.push_back(std::move(piece.bytes));
            if (!more)
                stopped_ = true;
            changed_.notify_all();
        }
        // The inflater may have finished before it heard of the stop.
        return stopped_ ? Fail(ContainerError::Stopped) : outcome_;
    }

private:
    struct Piece {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t size;
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<std::uint8_t[]>> free_;
    std::unique_ptr<std::uint8_t[]> filling_;
    std::deque<Piece> full_;
    Outcome outcome_;
    bool stopped_ = false;
    bool done_ = false;
};

Outcome Inflate(zip_t* archive, const zip_stat_t& st, std::uint64_t archiveSize, DataSink& sink,
                InflateOn where, std::optional<ChunkRecord> chunks,
                std::vector<std::uint32_t>& packedCrcs) {
    Inflation inflation;
    if (Outcome opened = OpenEntry(archive, st, archiveSize, inflation);
        opened.error != ContainerError::None)
        return opened;
    if (inflation.raw)
        inflation.chunks = std::move(chunks);
    const auto checked = [&](Outcome outcome) {
        if (outcome.error == ContainerError::None && inflation.chunks)
            packedCrcs = std::move(inflation.packedCrcs);
        return outcome;
    };
    sink.Begin(inflation.size);
    if (where == InflateOn::OwnThread && std::thread::hardware_concurrency() > 1) {
        PipedOut piped;
        if (!piped.Make())
            return Fail(ContainerError::OutOfMemory);
        std::thread inflater;
        try {
            inflater = std::thread([&] { piped.Done(Pump(inflation, piped)); });
        } catch (const std::system_error&) {
        }
        if (inflater.joinable()) {
            Outcome outcome;
            try {
                outcome = piped.Deliver(sink);
            } catch (...) {
                // The inflater must hear of it and end before anything it uses goes.
                piped.Stop();
                inflater.join();
                throw;
            }
            inflater.join();
            return checked(std::move(outcome));
        }
    }
    DirectOut direct(sink);
    if (!direct.Make())
        return Fail(ContainerError::OutOfMemory);
    return checked(Pump(inflation, direct));
}

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t w = ::write(fd, bytes, size);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            if (w == 0)
                errno = EIO;
            return false;
        }
        bytes += w;
        size -= static_cast<std::size_t>(w);
    }
    return true;
}

UnpackResult Refuse(ContainerError error, std::string detail = {}) {
    UnpackResult result;
    result.Error = error;
    result.Detail = std::move(detail);
    return result;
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

UnpackResult UnpackList(const std::string& listPath, DataSink& sink, InflateOn where,
                        bool checkChunks) {
    // The archive is read through a descriptor of our own, so the stamp is
    // that of the very file the entry comes from.
    // Not blocking: a FIFO or a device given as a list must not hang us.
    const int fd = ::open(listPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Refuse(ContainerError::ArchiveUnreadable, std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : S_ISREG(info.st_mode) ? errno : EINVAL;
        ::close(fd);
        return Refuse(ContainerError::ArchiveUnreadable,
                      error == EINVAL ? "not a regular file" : std::strerror(error));
    }
    // A second descriptor stays with the list once it is read: a save takes
    // the bytes the program does not read back from this very file.
    Descriptor held(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (held.get() < 0) {
        const int error = errno;
        ::close(fd);
        return Refuse(ContainerError::ArchiveUnreadable, std::strerror(error));
    }
    int code = 0;
    Archive archive(zip_fdopen(fd, 0, &code));
    if (!archive) {
        ::close(fd);
        return Refuse(ContainerError::ArchiveUnreadable, ZipErrorText(code));
    }

    if (zip_get_num_entries(archive.get(), 0) != 1)
        return Refuse(ContainerError::EntryCount);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive.get(), 0, 0, &st) != 0)
        return Refuse(ContainerError::EntryCorrupt, zip_strerror(archive.get()));
    if ((st.valid & ZIP_STAT_NAME) && st.name && *st.name &&
        st.name[std::strlen(st.name) - 1] == '/')
        return Refuse(ContainerError::EntryIsFolder);
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        return Refuse(ContainerError::EntryEncrypted);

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
    if (outcome.error != ContainerError::None)
        return Refuse(outcome.error, outcome.detail);
    UnpackResult result;
    result.Stamp = StampOf(info);
    facts.PackedCrcs = std::move(packedCrcs);
    try {
        result.Source = ListSource::FromFile(held.get(), result.Stamp, std::move(facts));
        held.Release();
    } catch (const std::bad_alloc&) {
        return Refuse(ContainerError::OutOfMemory);
    }
    return result;
}

namespace {

PackResult Failed(ContainerError error, std::string detail) {
    PackResult result;
    result.Error = error;
    result.Detail = std::move(detail);
    return result;
}

// Where a save really goes: through a symbolic link to the file it names.
bool ResolveTarget(const std::string& listPath, std::string& target, std::string& detail) {
    struct stat info {};
    if (::lstat(listPath.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        target = AbsolutePath(listPath);
        return true;
    }
    char* resolved = ::realpath(listPath.c_str(), nullptr);
    if (!resolved) {
        detail = listPath + ": the link's target cannot be found: " + std::strerror(errno);
        return false;
    }
    target = resolved;
    std::free(resolved);
    return true;
}

// The new list file while it is written: a file without a name in the list's
// folder (O_TMPFILE), so a kill at any moment leaves nothing behind there; it
// gets a short name of its own only for the instant before the rename. Where
// the file system cannot make nameless files, it is a short-named file that
// every way out removes.
class NewListFile {
public:
    NewListFile(int folder, std::string folderPath)
        : folder_(folder), folderPath_(std::move(folderPath)) {}
    ~NewListFile() {
        if (!name_.empty())
            ::unlinkat(folder_, name_.c_str(), 0);
    }

    bool Create(std::string& detail) {
        fd_.Reset(::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        if (fd_.get() >= 0)
            return true;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = RandomName();
            fd_.Reset(::openat(folder_, name.c_str(),
                               O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (fd_.get() >= 0) {
                name_ = name;
                return true;
            }
            if (errno != EEXIST)
                break;
        }
        detail = folderPath_ + ": " + std::strerror(errno);
        return false;
    }

    int get() const { return fd_.get(); }
    // Whether the file has a name of its own until the rename.
    bool Named() const { return !name_.empty(); }
    // The descriptor, for the caller to keep once the file is in place.
    int Release() { return fd_.Release(); }

    // Puts the file in place of `targetName`, atomically.
    bool Commit(const std::string& targetName, std::string& detail) {
        if (name_.empty()) {
            const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
            for (int attempt = 0; attempt < 100 && name_.empty(); ++attempt) {
                const std::string name = RandomName();
                if (::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) ==
                        0 ||
                    ::linkat(fd_.get(), "", folder_, name.c_str(), AT_EMPTY_PATH) == 0)
                    name_ = name;
                else if (errno != EEXIST)
                    break;
            }
            if (name_.empty()) {
                detail = folderPath_ + ": " + std::strerror(errno);
                return false;
            }
        }
        if (::renameat(folder_, name_.c_str(), folder_, targetName.c_str()) != 0) {
            detail = folderPath_ + targetName + ": " + std::strerror(errno);
            return false;
        }
        name_.clear();
        return true;
    }

private:
    // Short whatever the list's name is, so it always fits the file system.
    static std::string RandomName() {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        static std::random_device device;
        std::string name = ".dk-";
        for (int i = 0; i < 8; ++i)
            name += letters[device() % (sizeof letters - 1)];
        return name;
    }

    int folder_;
    std::string folderPath_;
    Descriptor fd_;
    std::string name_;
};

enum class ReadOutcome { Done, ReadFailed, Stopped };

// Reads `source` to its end in chunks, handing each to `take`, which may stop
// the reading; a failed read leaves its errno.
ReadOutcome ReadChunks(int source,
                       const std::function<bool(const std::uint8_t*, std::size_t)>& take) {
    std::vector<std::uint8_t> buffer(CopyChunk);
    for (;;) {
        const ssize_t n = ::read(source, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ReadOutcome::ReadFailed;
        if (n == 0)
            return ReadOutcome::Done;
        if (!take(buffer.data(), static_cast<std::size_t>(n)))
            return ReadOutcome::Stopped;
    }
}

bool CopyInto(const std::string& from, int to, std::string& detail) {
    Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0) {
        detail = from + ": " + std::strerror(errno);
        return false;
    }
    switch (ReadChunks(source.get(), [&](const std::uint8_t* bytes, std::size_t size) {
        return WriteAll(to, bytes, size);
    })) {
    case ReadOutcome::Done:
        return true;
    case ReadOutcome::ReadFailed:
        detail = from + ": " + std::strerror(errno);
        return false;
    case ReadOutcome::Stopped:
        detail = std::strerror(errno);
        return false;
    }
    return false;
}

// A list the user protected: not writable for us, or, for root (who may
// write anything), without any write permission at all.
bool ReadOnly(const std::string& target, const struct stat& info) {
    if (::access(target.c_str(), W_OK) != 0)
        return true;
    return ::geteuid() == 0 && (info.st_mode & 0222) == 0;
}

} // namespace

PackResult PackList(const DataWriter& write, const std::string& listPath,
                    const PackOptions& options) {
    std::string target, detail;
    if (!ResolveTarget(listPath, target, detail))
        return Failed(ContainerError::ArchiveWriteFailed, detail);
    struct stat listInfo {};
    const bool listExists = ::stat(target.c_str(), &listInfo) == 0;
    if (listExists && ReadOnly(target, listInfo))
        return Failed(ContainerError::ListReadOnly, target + ": " + std::strerror(EACCES));
    // Asked before the long work too, so the user hears of it at once.
    if (options.Expected && StampOfPath(target) != *options.Expected)
        return Failed(ContainerError::ListChanged, target);

    const std::string folderPath = FolderOf(target).empty() ? "./" : FolderOf(target);
    Descriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return Failed(ContainerError::ArchiveWriteFailed, folderPath + ": " + std::strerror(errno));
    NewListFile file(folder.get(), folderPath);
    if (!file.Create(detail))
        return Failed(ContainerError::ArchiveWriteFailed, detail);
    // Where the folder cannot hold a file without a name, the archive is
    // built in our own temporary folder and copied in at the end, so the
    // list's folder holds a name of ours only for that moment.
    TemporaryFolder scratch;
    Descriptor scratchFile;
    std::string scratchPath;
    if (file.Named()) {
        scratchFile.Reset(scratch.CreateFile("list.zip", scratchPath, &detail));
        if (scratchFile.get() < 0)
            return Failed(ContainerError::ArchiveWriteFailed, detail);
    }
    const int archiveFd = file.Named() ? scratchFile.get() : file.get();

    std::string name = BaseName(target);
    if (name.empty())
        name = "data";
    ZipEntryWriter zip(archiveFd, name, options.DataSize ? options.DataSize : ~std::uint64_t{0});
    if (!zip.Begin())
        return Failed(ContainerError::ArchiveWriteFailed,
                      target + ": " + std::strerror(zip.Error()));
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
            return Failed(ContainerError::ArchiveWriteFailed,
                          target + ": " + std::strerror(zip.Error()));
        if (stopped || packed.cancelled)
            return Failed(ContainerError::Cancelled, {});
        if (!written || !packed.ok)
            return Failed(ContainerError::OutOfMemory, {});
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
        return Failed(ContainerError::ArchiveWriteFailed,
                      target + ": " + std::strerror(zip.Error()));
    if (file.Named()) {
        if (!CopyInto(scratchPath, file.get(), detail))
            return Failed(ContainerError::ArchiveWriteFailed, detail);
        scratchFile.Reset();
        scratch.Remove();
    }
    if (listExists) {
        // Owner first: changing it may clear the set-id bits the mode restores.
        if (::fchown(file.get(), listInfo.st_uid, listInfo.st_gid) != 0)
            (void)::fchown(file.get(), static_cast<uid_t>(-1), listInfo.st_gid);
        ::fchmod(file.get(), listInfo.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(file.get(), 0666 & ~mask);
    }
    if (::fsync(file.get()) != 0)
        return Failed(ContainerError::ArchiveWriteFailed, target + ": " + std::strerror(errno));

    // Programs that save one list at the same moment take turns here, and
    // each checks the file it is about to replace once it has its turn: the
    // second finds the first's new file and stops instead of overwriting it.
    Descriptor lock(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (lock.get() >= 0)
        while (::flock(lock.get(), LOCK_EX) != 0 && errno == EINTR) {
        }
    if (options.Expected && StampOfPath(target) != *options.Expected)
        return Failed(ContainerError::ListChanged, target);
    if (!file.Commit(FileNameOf(target), detail))
        return Failed(ContainerError::ArchiveWriteFailed, detail);
    ::fsync(folder.get());
    PackResult result;
    struct stat written {};
    if (::fstat(file.get(), &written) == 0)
        result.Written = StampOf(written);
    else
        result.Written = StampOfPath(target);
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
        result.Source = ListSource::FromFile(file.get(), result.Written, std::move(facts));
        file.Release();
    } catch (const std::bad_alloc&) {
    }
    return result;
}

PackResult PackList(const std::string& dataPath, const std::string& listPath,
                    const PackOptions& options) {
    Descriptor source(::open(dataPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0)
        return Failed(ContainerError::DataFileUnreadable, dataPath + ": " + std::strerror(errno));
    PackOptions sized = options;
    struct stat info {};
    if (::fstat(source.get(), &info) == 0 && S_ISREG(info.st_mode))
        sized.DataSize = static_cast<std::uint64_t>(info.st_size);
    bool unreadable = false;
    int error = 0;
    PackResult result = PackList(
        [&](DataOutput& out) {
            const ReadOutcome read =
                ReadChunks(source.get(), [&](const std::uint8_t* bytes, std::size_t size) {
                    return out.Write(bytes, size);
                });
            if (read == ReadOutcome::ReadFailed) {
                unreadable = true;
                error = errno;
            }
            return read == ReadOutcome::Done;
        },
        listPath, sized);
    if (unreadable)
        return Failed(ContainerError::DataFileUnreadable, dataPath + ": " + std::strerror(error));
    return result;
}

ContainerError PackList(const std::string& dataPath, const std::string& listPath,
                        std::string* detail) {
    PackResult result = PackList(dataPath, listPath, PackOptions{});
    if (detail)
        *detail = std::move(result.Detail);
    return result.Error;
}

} // namespace dk
