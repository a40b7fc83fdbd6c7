#pragma once

#include "list/FolderSink.h"
#include "list/ListDocument.h"
#include "list/ListFileStamp.h"
#include "list/ListLoader.h"
#include "list/ListSaver.h"
#include "list/Result.h"
#include "list/TextCodec.h"

#include <functional>
#include <memory>
#include <string>

namespace dk {

// One list file as the user has it open: its records, the file they were
// read from and how that file was then, the code page its texts are in, and
// whether marks or comments changed since it was opened or last saved. It
// knows nothing of how it is shown; the window, the command line and the
// tests hold it alike, and several may be open at once.
class OpenList {
public:
    explicit OpenList(std::unique_ptr<TextCodec> codec = TextCodec::Create(DefaultEncoding))
        : codec_(std::move(codec)) {}
    OpenList(const OpenList&) = delete;
    OpenList& operator=(const OpenList&) = delete;

    // Reads the list file at `path` in place of the records held, reporting
    // folders to `sink` as they are read (see LoadList). `beforeRead` runs
    // right before reading starts; then the old records are let go, so
    // whatever refers to them must be gone by its end. A failure before that
    // keeps the list as it was; one after it leaves nothing open. `where`
    // the entry is inflated is as for LoadList.
    Result<LoadCode> Open(const std::string& path, FolderSink* sink = nullptr,
                          const std::function<void()>& beforeRead = {},
                          InflateOn where = InflateOn::OwnThread);

    // Writes the records, with the user's changes, back to the list file
    // (see SaveList). Unless `overwrite`, a file at the path that is no
    // longer the one opened stops the save with ListChanged (the options'
    // Expected is this list's stamp). A completed save leaves the list
    // unchanged and stamped with the new file.
    Result<SaveCode> Save(SaveOptions options = {}, bool overwrite = false);

    // Holds records that came from elsewhere (a tool, a test) as if read
    // from `path`, unchanged.
    void Adopt(std::unique_ptr<ListDocument> records, std::string path = {});
    // Lets the records go; the list is then not open.
    void Close();

    bool IsOpen() const { return records_ && records_->Root(); }
    ListNode* Root() { return records_ ? records_->Root() : nullptr; }
    const ListNode* Root() const { return records_ ? records_->Root() : nullptr; }
    // Only while open.
    ListDocument& Records() { return *records_; }
    const ListDocument& Records() const { return *records_; }

    const std::string& Path() const { return path_; }
    const ListFileStamp& Stamp() const { return stamp_; }
    const TextCodec& Codec() const { return *codec_; }
    // Another code page for the texts, before any list is open.
    void SetCodec(std::unique_ptr<TextCodec> codec) { codec_ = std::move(codec); }

    // Marks or comments changed since the list was opened or last saved.
    bool Changed() const { return changed_; }
    void SetChanged() { changed_ = true; }

    // Chunks the last completed save copied from the old file as they were.
    std::size_t CopiedChunks() const { return copiedChunks_; }

private:
    std::unique_ptr<TextCodec> codec_;
    std::unique_ptr<ListDocument> records_;
    std::string path_;
    ListFileStamp stamp_;
    bool changed_ = false;
    std::size_t copiedChunks_ = 0;
};

} // namespace dk
