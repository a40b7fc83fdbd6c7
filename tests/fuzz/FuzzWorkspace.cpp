#include "FuzzWorkspace.h"

#include "list/ListPaths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace dk::fuzz {

Workspace::Workspace() {
    std::string folder = TempFolder() + "dk-fuzz-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        std::perror("dk fuzz: cannot make a private folder");
        std::abort();
    }
    folder_ = folder + PathSeparator;
    // PackList and the saver make their private folders under the temporary
    // folder; pointing it here keeps every write of a hostile input inside
    // this folder.
    ::setenv("TMP", folder_.c_str(), 1);
}

Workspace::~Workspace() {
    Clear();
    ::rmdir(folder_.c_str());
}

void Workspace::Clear() const {
    std::error_code error;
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
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 && done == size;
}

} // namespace dk::fuzz
