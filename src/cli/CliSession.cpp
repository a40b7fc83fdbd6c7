#include "cli/CliSession.h"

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
    ListFolder(Browse.Shown, std::string(root.Record->Name()) + "*", root,
               RootLocalPath(root.Record->Name()));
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

std::vector<std::string> CliSession::PathComponents(std::string_view utf8Path) const {
    std::vector<std::string> components;
    std::string part;
    for (const char c : utf8Path) {
        if (c == '/' || c == '\\') {
            if (!part.empty())
                components.push_back(Bytes(part));
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        components.push_back(Bytes(part));
    return components;
}

ListNode* CliSession::Resolve(std::string_view utf8Path) {
    ListNode* node = List.Root();
    for (const std::string& name : PathComponents(utf8Path))
        if (!(node = FindChild(*node, name)))
            return nullptr;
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
