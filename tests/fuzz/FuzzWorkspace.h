#pragma once

// The files the fuzzers' entries make for an input, all in one folder made for
// this process, and the packing that turns raw list data into a list file.
#include "list/OpenList.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dk::fuzz {

// Every file an input makes lives in one folder made for this process. It is
// emptied after each input and removed at exit.
class Workspace {
public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // The folder itself, with a final separator.
    const std::string& Folder() const { return folder_; }
    std::string Path(const char* name) const { return folder_ + name; }

    // Whatever an input left: the saved list. Nobody else writes in this
    // folder.
    void Clear() const;

private:
    std::string folder_;
};

// The one folder, shared by every entry: it also holds the temporary folders
// of the packer and the saver.
Workspace& Space();

// Writes a new file of ours (O_EXCL): false when it exists or cannot be written.
bool WriteNewFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// A list file with `data` as its single deflated entry, written by libzip, so
// the sizes and the CRC are right whatever the data is.
bool WriteWrapped(const std::string& path, const std::uint8_t* data, std::size_t size);

// The single entry's data as libzip reads it; empty when it cannot.
std::vector<std::uint8_t> EntryData(const std::string& path);

// Packs `data` as the list file `name` in the folder and opens it into
// `list`; nothing when the packing fails, which no input should make it do.
std::optional<Result<LoadCode>> OpenListData(OpenList& list, std::span<const std::uint8_t> data,
                                             const char* name);

} // namespace dk::fuzz
