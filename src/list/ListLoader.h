#pragma once

#include "list/FolderSink.h"
#include "list/ListDocument.h"
#include "list/ListUnpacking.h"
#include "list/RecordWalk.h"
#include "list/Result.h"
#include "texts/LocaleTexts.h"

#include <functional>
#include <memory>
#include <string>

namespace dk {

// How opening a list ended. Each failure has its own message (LoadMessage).
enum class LoadCode {
    Done,
    ArchiveUnreadable, // missing, unreadable, not a ZIP archive
    UnpackFailed,      // the archive holds no usable single entry
    DataFileEmpty,     // the list data is empty
    DataTruncated,     // the data ends inside the header or a record
    OutOfMemory,       // the list is whole as far as it was read, but memory ran out
};

// Opens a list file: inflates its data straight into the tree as it comes,
// reporting folders to `sink`; nothing is written anywhere. `beforeRead` runs
// once the entry passed its checks and declares some data, right before
// inflating starts: the window shows its busy window and lets go of the old
// list at that point. Failures before it leave everything as it was; a
// failure after it (damaged data found on the way, a short tree, no memory)
// leaves no tree, and whatever `sink` received is to be thrown away. The
// tree goes to `document`, which then reads from that file, held open, and
// carries its stamp (ListDocument::Source). OpenList::Open is the way in for
// everything but tests of this. `where` is as for UnpackList: a caller that
// opens lists on every core already inflates on the calling thread.
Result<LoadCode> LoadList(const std::string& listPath, FolderSink* sink,
                          std::unique_ptr<ListDocument>& document,
                          const std::function<void()>& beforeRead = {},
                          InflateOn where = InflateOn::OwnThread);

// Inflates the list's data into `walk` and says how that went, with the
// same codes and details an open gives: a walk that stopped ran out of
// memory (OutOfMemory); data that ends before the tree does is DataTruncated.
// `beforeRead` is as for LoadList.
Result<LoadCode> WalkList(const std::string& listPath, RecordWalk& walk,
                          InflateOn where = InflateOn::OwnThread,
                          const std::function<void()>& beforeRead = {});

// The message the user sees for a failed open, in the current language.
std::string LoadMessage(const LocaleTexts& texts, LoadCode error, const std::string& listPath);

} // namespace dk
