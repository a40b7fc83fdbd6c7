#pragma once

// The one folder every fuzz input writes in: made with mkdtemp for this
// process under the temporary folder, emptied after each input and removed at
// exit, so a hostile input never touches a file anywhere else.
#include <cstddef>
#include <cstdint>
#include <string>

namespace dk::fuzz {

class Workspace {
public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // The folder itself, with a final separator.
    const std::string& Folder() const { return folder_; }
    std::string Path(const char* name) const { return folder_ + name; }

    // Whatever an input left. Nobody else writes in this folder.
    void Clear() const;

private:
    std::string folder_;
};

Workspace& Space();

// Writes a new file of ours (O_EXCL): false when it exists or cannot be written.
bool WriteNewFile(const std::string& path, const std::uint8_t* data, std::size_t size);

} // namespace dk::fuzz
