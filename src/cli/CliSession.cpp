#include "cli/CliSession.h"

#include "browse/FoldersFirst.h"
#include "browse/ListFolder.h"
#include "list/ListLoader.h"
#include "list/ListSaver.h"

#include <ostream>

namespace dk::cli {

bool CliSession::Open(const std::string& listPath) {
    const Result<LoadCode> opened = List.Open(listPath);
    if (!opened.Done()) {
        FailOpen(opened, listPath);
        return false;
    }
    ListNode& root = *List.Root();
    ListFolder(Browse.Shown, root, root, RootLocalPath(root.Record->Name()));
    return true;
}

void CliSession::PrepareWorker(CliSession& worker, std::ostream& out) const {
    worker.Texts = Texts;
    worker.Out = &out;
    worker.Err = &out;
    // Multi-byte code pages convert through iconv descriptors, which are not
    // for sharing between threads.
    worker.List.SetCodec(TextCodec::Create(List.Codec().Name()));
}

int CliSession::FailOpen(const Result<LoadCode>& opened, const std::string& listPath) const {
    std::string message = LoadMessage(Texts, opened.Code, listPath);
    // The window names the list it was asked to open; a command of several
    // lists has to say which one failed.
    if (opened.Code == LoadCode::DataFileEmpty || opened.Code == LoadCode::DataTruncated)
        message += " - " + listPath;
    if (!opened.Detail.empty() && opened.Code != LoadCode::OutOfMemory)
        message += " (" + opened.Detail + ")";
    return Fail(message);
}

namespace {

// The `n`th child (from 1) called `name`, in the order `ls` lists them:
// folders first, by the listing's own pass.
ListNode* NthListed(const ListNode& folder, std::string_view name, std::size_t n) {
    std::vector<ListNode*> listed(folder.Children.begin(), folder.Children.end());
    FoldersFirstPass(
        listed.size(), [&](std::size_t i) { return listed[i]->Record->Kind(); },
        [&](std::size_t i, std::size_t j) { std::swap(listed[i], listed[j]); });
    for (ListNode* child : listed)
        if (child->Record->Name() == name && --n == 0)
            return child;
    return nullptr;
}

// The child called `name`, or for "NAME#N" the Nth child called NAME, as
// `ls` lists them. Names the code page could not hold are all stored alike
// ("??"): this is the way to reach the second of them. A name that holds
// "#2" itself is found as it is.
ListNode* FindNamedChild(ListNode& folder, const std::string& name) {
    std::size_t equal = 0;
    for (const ListNode* child : folder.Children)
        equal += child->Record->Name() == name ? 1 : 0;
    if (equal == 1)
        return FindChild(folder, name);
    if (equal > 1)
        return NthListed(folder, name, 1);
    const auto hash = name.rfind('#');
    if (hash == std::string::npos || hash == 0 || hash + 1 == name.size() ||
        name.size() - hash > 10)
        return nullptr;
    std::size_t wanted = 0;
    for (std::size_t at = hash + 1; at < name.size(); ++at) {
        if (name[at] < '0' || name[at] > '9')
            return nullptr;
        wanted = wanted * 10 + static_cast<std::size_t>(name[at] - '0');
    }
    return wanted == 0 ? nullptr
                       : NthListed(folder, std::string_view(name).substr(0, hash), wanted);
}

} // namespace

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

ListNode* CliSession::Resolve(std::string_view utf8Path) {
    ListNode* node = List.Root();
    // "/" always separates. "\" separates too, unless the names around it
    // joined name an entry: names made on this platform may hold one.
    for (const std::string_view part : Split(utf8Path, '/')) {
        const std::vector<std::string_view> pieces = Split(part, '\\');
        for (std::size_t from = 0; from < pieces.size();) {
            if (pieces[from].empty()) {
                ++from;
                continue;
            }
            ListNode* found = nullptr;
            std::size_t next = from;
            std::string joined;
            for (std::size_t to = from; to < pieces.size(); ++to) {
                if (to > from)
                    joined += '\\';
                joined += pieces[to];
                if (ListNode* child = FindNamedChild(*node, Bytes(joined))) {
                    found = child;
                    next = to + 1;
                }
            }
            if (!found)
                return nullptr;
            node = found;
            from = next;
        }
    }
    return node;
}

int CliSession::Save() {
    const Result<SaveCode> saved = List.Save();
    if (saved.Code == SaveCode::ListChanged)
        return Fail(List.Path() +
                    ": the list file was changed by another program since it was opened; "
                    "nothing was written");
    if (!saved.Done())
        return Fail(Texts.Message(message::CreateFileError) + " - " + List.Path() + " (" +
                    saved.Detail + ")");
    return 0;
}

int CliSession::Fail(const std::string& message) const {
    *Err << "dklist: " << message << "\n";
    return 1;
}

} // namespace dk::cli
