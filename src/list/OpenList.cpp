/*
 * Holds one list's records with their path, that file's stamp and a changed flag, and sets all of
 * them together on open, save, adopt and close. The stamp is what a later save checks the file at
 * the path against.
 */
#include "list/OpenList.h"

namespace dk {

Result<LoadCode> OpenList::Open(const std::string& path, FolderSink* sink,
                                const std::function<void()>& beforeRead, InflateOn where) {
    std::unique_ptr<ListDocument> records;
    Result<LoadCode> loaded = LoadList(
        path, sink, records,
        [&] {
            if (beforeRead)
                beforeRead();
            // From here on the old records are gone, whatever the outcome.
            Close();
            path_ = path;
        },
        where);
    // On failure the list stays as it was, unless the callback already ran and closed it.
    if (!loaded.Done())
        return loaded;
    records_ = std::move(records);
    path_ = path;
    stamp_ = records_->Source()->Stamp();
    changed_ = false;
    return loaded;
}

Result<SaveCode> OpenList::Save(SaveOptions options, bool overwrite) {
    std::size_t copied = 0;
    // A null Expected means SaveList does no check against the opened file.
    options.Expected = overwrite ? nullptr : &stamp_;
    options.CopiedChunks = &copied;
    Result<SaveCode> saved = SaveList(*records_, path_, options);
    if (saved.Done()) {
        changed_ = false;
        stamp_ = records_->Source() ? records_->Source()->Stamp() : StampOfPath(path_);
        copiedChunks_ = copied;
    }
    return saved;
}

void OpenList::Adopt(std::unique_ptr<ListDocument> records, std::string path) {
    records_ = std::move(records);
    path_ = std::move(path);
    stamp_ = path_.empty() ? ListFileStamp{} : StampOfPath(path_);
    changed_ = false;
}

void OpenList::Close() {
    records_.reset();
    stamp_ = {};
    changed_ = false;
}

} // namespace dk
