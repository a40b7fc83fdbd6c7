#pragma once

#include "list/Result.h"

#include <string>

namespace dk {

// A folder of this process's own under the temporary folder (TMP, TEMP,
// TMPDIR, /tmp), for the files a command needs for a while. No file of
// anybody else's can be in it, so nothing the user owns is ever created
// over, truncated or deleted through a temporary name. The folder's name
// carries the owning process's id and start time, so that a later run can
// recognise, and remove, the folders of runs that were killed.
enum class TemporaryCode { Done, FolderUnwritable, FileNotMade };

class TemporaryFolder {
public:
    TemporaryFolder() = default;
    // Removes everything in the folder, and the folder.
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Makes the folder on first use. A failure's detail names the temporary
    // folder and says why.
    Result<TemporaryCode> Make();

    // A new file in the folder, made with O_EXCL and O_NOFOLLOW; each name
    // once per folder. `descriptor` is its open descriptor, or -1 with the
    // failure's detail naming the file and the reason.
    Result<TemporaryCode> CreateFile(const std::string& name, std::string& path, int& descriptor);

    // The folder with a trailing separator; empty until made.
    const std::string& Path() const { return path_; }

    // Empties and removes the folder now; a later Make makes a new one.
    void Remove();

private:
    std::string path_;
};

// Removes the temporary folders that runs of this program left behind when
// they were killed: folders of our naming, owned by this user, whose process
// is gone. Folders of live processes and anything else are left alone.
void RemoveStaleTemporaryFolders();

// The name a folder of the process `pid` started at `startTime` begins with.
std::string TemporaryFolderPrefix(long pid, unsigned long long startTime);

// The start time of a process as the kernel counts it (clock ticks since
// boot), or 0 when it cannot be told; 0 also for a process that is gone.
unsigned long long ProcessStartTime(long pid);

} // namespace dk
