/*
 * Builds list data in memory. The constructor makes the root folder as entry 0. Add appends a
 * record that remembers its parent and is listed among that parent's children, and Size stores a
 * byte count in a record's size field. Data lays out a fixed-size header followed by every record
 * in pre-order, filling in each record's level and last-child index. WriteListFile writes that
 * data to a temporary file and packs it into a list file.
 */
#include "ListBuilder.h"

#include "list/DataOutput.h"
#include "list/ExtendedSize.h"
#include "list/ListPacking.h"
#include "list/ListPaths.h"
#include "list/ReadNode.h"
#include "list/TemporaryFolder.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace dk::mkdk {

ListBuilder::ListBuilder(std::string rootName, std::string header) : header_(std::move(header)) {
    entries_.emplace_back();
    ListRecord& root = entries_.back().record;
    root.SetKind(KindFolder);
    root.SetName(rootName);
}

ListBuilder::Id ListBuilder::Add(Id parent, char kind, std::string name) {
    // An id is a position in entries_, so the root is 0 and each Add returns the next index. The
    // parent must be an id already returned, because it is indexed directly.
    const Id id = entries_.size();
    entries_.emplace_back();
    entries_.back().parent = parent;
    ListRecord& record = entries_.back().record;
    record.SetKind(kind);
    record.SetName(name);
    entries_[parent].children.push_back(id);
    return id;
}

ListBuilder& ListBuilder::Size(Id id, std::uint64_t bytes) {
    EncodeExtended(bytes, Record(id).SizeBytes());
    return *this;
}

std::vector<std::uint8_t> ListBuilder::Data() const {
    std::vector<std::uint8_t> data(HeaderBytes, 0);
    // The header text is cut, or padded with zeros, to exactly HeaderBytes.
    std::memcpy(data.data(), header_.data(), std::min(header_.size(), HeaderBytes));
    data.reserve(HeaderBytes + entries_.size() * ListRecord::Bytes);
    struct Pending {
        Id id;
        std::int32_t level;
    };
    std::vector<Pending> pending{{0, 0}};
    while (!pending.empty()) {
        const Pending current = pending.back();
        pending.pop_back();
        const Entry& entry = entries_[current.id];
        ListRecord record = entry.record;
        // A lastChildIndex or level set on the entry overrides the derived value. Otherwise a
        // folder with 3 children gets 2, a record with no children gets -1, and the level is the
        // depth counted from the root.
        record.SetLastChildIndex(
            entry.lastChildIndex.value_or(static_cast<std::int32_t>(entry.children.size()) - 1));
        record.SetLevel(entry.level.value_or(current.level));
        data.insert(data.end(), record.Raw.begin(), record.Raw.end());
        // Children are pushed in reverse, so the first child is popped first. This gives
        // pre-order, with siblings in the order they were added.
        for (auto child = entry.children.rbegin(); child != entry.children.rend(); ++child)
            pending.push_back({*child, current.level + 1});
    }
    return data;
}

bool ListBuilder::WriteListFile(const std::string& path, std::string* error) const {
    return mkdk::WriteListFile(Data(), path, error);
}

bool WriteListFile(const std::vector<std::uint8_t>& data, const std::string& path,
                   std::string* error) {
    // PackList here takes a source path, so the data is first written to a file in a temporary
    // folder.
    TemporaryFolder folder;
    std::string dataPath, detail;
    int fd = -1;
    const Result<TemporaryCode> made = folder.CreateFile("data", dataPath, fd);
    if (!made.Done()) {
        if (error)
            *error = made.Detail;
        return false;
    }
    FileOutput out;
    bool ok = out.Adopt(fd) && out.Write(data.data(), data.size()) && out.Finish();
    // A failed write reports the temporary file's path, and a failed pack reports the container's
    // failure text.
    detail = ok ? "" : "cannot write " + dataPath;
    if (ok) {
        const Result<ContainerCode> packed = PackList(dataPath, path);
        ok = packed.Done();
        if (!ok)
            detail = ContainerFailureText(packed);
    }
    if (!ok && error)
        *error = detail;
    return ok;
}

} // namespace dk::mkdk
