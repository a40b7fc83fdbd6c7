/*
 * Gives the fuzzers one private folder per process and the file helpers that fill it. The
 * Workspace made on the first call to Space creates the folder and points TMP at it, so temporary
 * folders made later by the code under test land inside it. Clear empties the folder between
 * inputs, and the destructor removes it at exit. WriteWrapped packs raw bytes into a ZIP with a
 * single deflated entry. OpenListData writes that archive under a given name in the folder and
 * opens it into a list, and EntryData reads the first entry of an archive back.
 */
#include "FuzzWorkspace.h"

#include "list/ListPaths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <zip.h>

namespace dk::fuzz {

Workspace::Workspace() {
    // mkdtemp replaces the trailing XXXXXX inside the buffer, so afterwards folder holds the name
    // that was actually made.
    std::string folder = TempFolder() + "dk-fuzz-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        std::perror("dk fuzz: cannot make a private folder");
        std::abort();
    }
    // The trailing separator lets Path just append a name.
    folder_ = folder + PathSeparator;
    // PackList and the saver make their private folders under the
    // temporary folder; pointing it here keeps every write of a hostile
    // input inside this folder.
    ::setenv("TMP", folder_.c_str(), 1);
}

Workspace::~Workspace() {
    Clear();
    ::rmdir(folder_.c_str());
}

void Workspace::Clear() const {
    std::error_code error;
    // Entries are gathered first and removed afterwards, because whether a directory_iterator sees
    // removals made during iteration is unspecified. Errors are swallowed, so an entry that cannot
    // be removed stays until the next Clear.
    std::vector<std::filesystem::path> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error))
        leftovers.push_back(entry.path());
    for (const auto& path : leftovers)
        std::filesystem::remove_all(path, error);
}

Workspace& Space() {
    static Workspace space;
    return space;
}

bool WriteNewFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    // O_EXCL makes an existing path fail instead of being overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        // An interrupted write is retried. A zero or failed write ends the loop, and then done <
        // size makes the result false.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 && done == size;
}

bool WriteWrapped(const std::string& path, const std::uint8_t* data, std::size_t size) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive)
        return false;
    // With freep 0, libzip neither copies nor frees data: it reads the buffer at zip_close, so the
    // buffer must live until then. An empty input gets a null buffer and becomes an empty entry.
    zip_source_t* source = zip_source_buffer(archive, size ? data : nullptr, size, 0);
    const zip_int64_t index = source ? zip_file_add(archive, "data", source, 0) : -1;
    if (index < 0) {
        // Until zip_file_add succeeds the source is still ours to free; after it succeeds the
        // archive owns it.
        if (source)
            zip_source_free(source);
        zip_discard(archive);
        return false;
    }
    // The fastest level: the point is a valid deflate stream, not a small one.
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) !=
            0 ||
        zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, so it is discarded here too.
        zip_discard(archive);
        return false;
    }
    return true;
}

std::vector<std::uint8_t> EntryData(const std::string& path) {
    std::vector<std::uint8_t> data;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    if (!archive)
        return data;
    zip_stat_t st;
    zip_file_t* file = nullptr;
    if (zip_stat_index(archive, 0, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size <= (64u << 20) && (file = zip_fopen_index(archive, 0, 0))) {
        data.resize(st.size);
        // A short read gives an empty result rather than a partial one.
        if (zip_fread(file, data.data(), data.size()) != static_cast<zip_int64_t>(data.size()))
            data.clear();
        zip_fclose(file);
    }
    zip_discard(archive);
    return data;
}

std::optional<Result<LoadCode>> OpenListData(OpenList& list, std::span<const std::uint8_t> data,
                                             const char* name) {
    // ZIP_EXCL in WriteWrapped fails if this name already exists, so the previous input's files
    // must have been cleared.
    const std::string path = Space().Path(name);
    if (!WriteWrapped(path, data.data(), data.size()))
        return std::nullopt;
    return list.Open(path, nullptr);
}

} // namespace dk::fuzz
