#include "FuzzEntry.h"
#include "FuzzWorkspace.h"

#include "browse/BrowseState.h"
#include "browse/FolderTree.h"
#include "browse/ListFolder.h"
#include "browse/ShownList.h"
#include "catalogue/StreamedSearch.h"
#include "list/ExtendedSize.h"
#include "list/ListPaths.h"
#include "list/ListSaver.h"
#include "list/OpenList.h"
#include "list/ReadNode.h"
#include "list/TextCodec.h"
#include "list/WriteNode.h"
#include "search/Search.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <span>
#include <vector>
#include <zip.h>

namespace dk::fuzz {
namespace {

// The only calls into loading and saving, as dklist makes them.
Result<LoadCode> Open(OpenList& list, const std::string& listPath, FolderSink* sink) {
    return list.Open(listPath, sink);
}

Result<SaveCode> Save(ListDocument& document, const std::string& listPath) {
    return SaveList(document, listPath);
}

// Listing a folder by its path costs the path's length and a search among
// siblings at each step, so listing every folder of a deep chain or a wide
// folder is quadratic. These caps keep one input to a fraction of a second
// while every folder of a list of ordinary shape is still listed.
constexpr std::size_t MaxListings = 1000;
constexpr std::size_t MaxListedPathBytes = std::size_t{1} << 20;

class ListingBudget {
public:
    bool Allows(std::size_t pathBytes) {
        if (listings_ == MaxListings || pathBytes > MaxListedPathBytes - pathBytes_)
            return false;
        ++listings_;
        pathBytes_ += pathBytes;
        return true;
    }

private:
    std::size_t listings_ = 0;
    std::size_t pathBytes_ = 0;
};

// Decodes every field the window shows, so text and size conversions run over
// hostile bytes too; the results themselves do not matter here.
void ReadShownFields(const NodeRecord& record, const TextCodec& codec) {
    const std::string created = record.Created(), modified = record.Modified();
    for (const std::string_view text :
         {record.Name(), record.Comment(), std::string_view(created), std::string_view(modified)})
        codec.Decode(text);
    const auto size = record.SizeBytes();
    ExtendedToCount(size.data());
    ExtendedToDouble(size.data());
    ExtendedIsZero(size.data());
}

// The shape every loaded tree must have: one root, parent links that match the
// child lists, every node reached.
std::string CheckTree(const ListDocument& document) {
    static const std::unique_ptr<TextCodec> codec = TextCodec::Create(DefaultEncoding);
    const ListNode* root = document.Root();
    if (!root || root->Parent)
        return "a loaded list has no root, or its root has a parent";
    std::size_t reached = 0;
    std::vector<const ListNode*> pending{root};
    while (!pending.empty()) {
        const ListNode* node = pending.back();
        pending.pop_back();
        ++reached;
        for (const ListNode* child : node->Children) {
            if (child->Parent != node)
                return "a child of node " + std::to_string(document.IndexOf(*node)) +
                       " names another parent";
            pending.push_back(child);
        }
        if (codec)
            ReadShownFields(*node->Record, *codec);
    }
    if (reached != document.NodeCount() || CountNodesBelow(*root) + 1 != reached)
        return "the tree reaches " + std::to_string(reached) + " nodes, CountNodesBelow " +
               std::to_string(CountNodesBelow(*root) + 1) + ", the list holds " +
               std::to_string(document.NodeCount());
    return {};
}

// Lists the root as dklist does after opening, then every folder below it by
// its path of names, the way a click in the folder tree finds it. Listing puts
// folders first for good, so the save that follows writes the new order.
void ListEveryFolder(ListNode& root) {
    const std::string rootName(root.Record->Name());
    ShownList shown;
    ListFolder(shown, rootName + "*", root, RootLocalPath(rootName));

    struct Step {
        ListNode* node;
        std::size_t parentPathBytes;
    };
    std::string path = rootName + "*";
    std::vector<Step> pending;
    for (ListNode* child : root.Children)
        if (child->Record->IsFolder())
            pending.push_back({child, path.size()});
    ListingBudget budget;
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        // Depth first: the parent's path is still the start of `path`.
        path.resize(step.parentPathBytes);
        path.append(step.node->Record->Name()).push_back('*');
        if (!budget.Allows(path.size()))
            break;
        ListFolder(shown, path, root, {});
        for (ListNode* child : step.node->Children)
            if (child->Record->IsFolder())
                pending.push_back({child, path.size()});
    }
}

// The saved list must hold the first tree exactly as it stood in memory: the
// same header, and the same records in pre-order of the current child order.
std::string CompareSaved(const ListDocument& first, const ListDocument& second) {
    if (first.NodeCount() != second.NodeCount())
        return "the list had " + std::to_string(first.NodeCount()) +
               " nodes, saved and opened again " + std::to_string(second.NodeCount());
    if (first.HeaderText() != second.HeaderText())
        return "the header text changed in the save";
    std::size_t index = 0;
    std::vector<const ListNode*> pending{first.Root()};
    while (!pending.empty()) {
        const ListNode* node = pending.back();
        pending.pop_back();
        if (node->Record->Bytes().Raw != second.Node(index).Record->Bytes().Raw)
            return "record " + std::to_string(index) + " of the saved list differs from memory";
        ++index;
        for (auto child = node->Children.rbegin(); child != node->Children.rend(); ++child)
            pending.push_back(*child);
    }
    return {};
}

// The folder tree the window fills while reading: the root, and every folder
// whose parent is in the tree, each linked to its record; then every folder
// listed through its tree path as a click on it would.
std::string CheckFolderTree(FolderTree& tree, ListDocument& document) {
    std::size_t folders = 0;
    std::vector<bool> inTree(document.NodeCount(), false);
    for (std::size_t i = 0; i < document.NodeCount(); ++i) {
        const ListNode& node = document.Node(i);
        inTree[i] =
            !node.Parent || (node.Record->IsFolder() && inTree[document.IndexOf(*node.Parent)]);
        folders += inTree[i] ? 1 : 0;
    }
    if (tree.Size() != folders)
        return "the folder tree has " + std::to_string(tree.Size()) + " nodes for " +
               std::to_string(folders) + " folders";

    FolderTreeNode* treeRoot = tree.Root();
    if (!treeRoot || treeRoot->Entry != document.Root())
        return "the folder tree's root is not the list's root";
    ListNode& root = *document.Root();
    ShownList shown;
    ListingBudget budget;
    std::vector<FolderTreeNode*> pending{treeRoot};
    while (!pending.empty()) {
        FolderTreeNode* node = pending.back();
        pending.pop_back();
        if (node->Parent &&
            (!node->Entry->Record->IsFolder() || node->Entry->Parent != node->Parent->Entry))
            return "folder tree node for record " + std::to_string(document.IndexOf(*node->Entry)) +
                   " sits under the wrong folder";
        const std::string path = FolderPath(tree, *node);
        if (budget.Allows(path.size()))
            ListFolder(shown, path, root, LocalPath(tree, *node));
        for (FolderTreeNode* child : node->Children)
            pending.push_back(child);
    }
    return {};
}

// A loaded list written out again gives back every byte of every record it
// was read from, whatever the decoded fields leave out, taken from the list
// file, in the tree's current order (the listing puts folders first); only
// the root's Name, when it holds a backslash, is emptied, as a save empties it.
std::string CompareWithData(ListDocument& document, std::span<const std::uint8_t> data,
                            std::vector<std::uint8_t>& rewritten) {
    MemoryOutput out;
    if (WriteListData(document, out, nullptr).Code != WriteCode::Done)
        return "the list data cannot be written again from the list file";
    std::size_t written = 0;
    std::vector<const ListNode*> pending{document.Root()};
    while (!pending.empty()) {
        const ListNode* node = pending.back();
        pending.pop_back();
        const std::size_t from = HeaderBytes + node->Record.Position() * ListRecord::Bytes;
        const std::size_t to = HeaderBytes + written++ * ListRecord::Bytes;
        if (from + ListRecord::Bytes > data.size() || to + ListRecord::Bytes > out.Bytes.size())
            return "the list has more records than its data";
        ListRecord expected;
        std::memcpy(expected.Raw.data(), data.data() + from, ListRecord::Bytes);
        if (node == document.Root() && expected.Name().find('\\') != std::string_view::npos)
            expected.SetName({});
        if (std::memcmp(expected.Raw.data(), out.Bytes.data() + to, ListRecord::Bytes) != 0)
            return "record " + std::to_string(node->Record.Position()) +
                   " does not give back the bytes it was read from";
        for (auto child = node->Children.rbegin(); child != node->Children.rend(); ++child)
            pending.push_back(*child);
    }
    rewritten = std::move(out.Bytes);
    return {};
}

// The single entry's data as libzip reads it; empty when it cannot.
std::vector<std::uint8_t> EntryData(const std::string& path) {
    std::vector<std::uint8_t> data;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    if (!archive)
        return data;
    zip_stat_t st;
    zip_file_t* file = nullptr;
    if (zip_stat_index(archive, 0, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size <= (64u << 20) && (file = zip_fopen_index(archive, 0, 0))) {
        data.resize(st.size);
        if (zip_fread(file, data.data(), data.size()) != static_cast<zip_int64_t>(data.size()))
            data.clear();
        zip_fclose(file);
    }
    zip_discard(archive);
    return data;
}

// A list this program saved, changed in its last record and saved again,
// comes out the same whether the chunks that did not change are copied or
// everything is compressed again.
std::string CompareLaterSaves(const std::string& savedPath) {
    const std::string copying = Space().Path("copying.dk"), full = Space().Path("full.dk");
    for (const bool reuse : {true, false}) {
        OpenList loaded;
        if (!Open(loaded, savedPath, nullptr).Done())
            return "the saved list does not open again";
        ListDocument& document = loaded.Records();
        document.Node(document.NodeCount() - 1).Record.SetMark(mark::Needed);
        SaveOptions options;
        options.Reuse = reuse;
        const Result<SaveCode> saved = SaveList(document, reuse ? copying : full, options);
        if (!saved.Done())
            return "a later save failed: " + saved.Detail;
    }
    if (EntryData(copying) != EntryData(full))
        return "a later save that copies chunks writes other data than one that does not";
    return {};
}

// The search of several lists reads each list without building its tree. It
// must refuse what opening refuses, and otherwise find what the window finds
// right after opening (the root listed, nothing else): same rows, same paths.
// The mask is the first letter of the first name below the root, so that
// something is found.
std::string CompareStreamedSearch(const std::string& listPath, const Result<LoadCode>& opened,
                                  OpenList* list) {
    std::string mask = "e";
    if (list && list->Root()->Children.size() > 0 && list->Root()->Children[0]->Record->HasName())
        mask = list->Root()->Children[0]->Record->Name().substr(0, 1);
    const auto codec = TextCodec::Create(DefaultEncoding);
    ResultBudget budget;
    const StreamedMatches streamed = SearchWhileReading(listPath, mask, *codec, budget);
    if (!list)
        return streamed.Read.Code == opened.Code && streamed.Rows.empty()
                   ? std::string()
                   : "the streamed search does not fail as opening does";
    if (!streamed.Read.Done())
        return "the streamed search fails on a list that opens: " + streamed.Read.Detail;
    BrowseState browse;
    ListNode& root = *list->Root();
    ListFolder(browse.Shown, std::string(root.Record->Name()) + "*", root, {});
    const bool fits = RunSearch(browse, *list, mask).Done();
    // The catalogue's limit on paths follows the list's size, the window's
    // its memory: only the catalogue's can be the tighter.
    if (streamed.PathsTooLong)
        return std::string();
    if (!fits || streamed.TooLarge)
        return fits == !streamed.TooLarge ? std::string() : "the searches disagree on fitting";
    const SearchState& search = browse.Search;
    if (streamed.Rows.size() != search.SearchResults.size())
        return "the streamed search finds " + std::to_string(streamed.Rows.size()) +
               " rows, the list's search " + std::to_string(search.SearchResults.size());
    for (std::size_t i = 0; i < streamed.Rows.size(); ++i)
        if (streamed.Paths[i] != search.ResultPaths[i] ||
            streamed.Rows[i]->Name() != search.SearchResults[i]->Record->Name() ||
            streamed.Rows[i]->SizeBytes() != search.SearchResults[i]->Record->SizeBytes() ||
            streamed.Rows[i]->Modified() != search.SearchResults[i]->Record->Modified())
            return "the streamed search's row " + std::to_string(i) + " differs";
    if (streamed.CaptionSkip != search.SearchBase.size() + 1)
        return "the streamed search's captions differ";
    return {};
}

FuzzOutcome RunList(const std::string& listPath, std::span<const std::uint8_t> data = {}) {
    FuzzOutcome outcome;
    OpenList list;
    const Result<LoadCode> first = Open(list, listPath, nullptr);
    if (!first.Done()) {
        // Refusing a damaged list is the right answer.
        outcome.Finding = CompareStreamedSearch(listPath, first, nullptr);
        return outcome;
    }
    outcome.Loaded = true;
    ListDocument& document = list.Records();
    outcome.Finding = CheckTree(document);
    if (outcome.Finding.empty())
        outcome.Finding = CompareStreamedSearch(listPath, first, &list);
    if (!outcome.Finding.empty())
        return outcome;
    ListEveryFolder(*document.Root());
    // The data the save must write: the input's records in the new order,
    // every byte as the input has it.
    const std::vector<std::uint8_t> input =
        data.empty() ? EntryData(listPath) : std::vector<std::uint8_t>(data.begin(), data.end());
    std::vector<std::uint8_t> expected;
    if (!input.empty())
        outcome.Finding = CompareWithData(document, input, expected);
    if (!outcome.Finding.empty())
        return outcome;

    const std::string savedPath = Space().Path("saved.dk");
    const Result<SaveCode> saved = Save(document, savedPath);
    if (!saved.Done()) {
        outcome.Finding = "saving a loaded list failed: " + saved.Detail;
        return outcome;
    }
    if (!input.empty() && EntryData(savedPath) != expected) {
        outcome.Finding = "the saved list data is not the input's with the changes";
        return outcome;
    }
    FolderTree tree;
    OpenList second;
    const Result<LoadCode> reopened = Open(second, savedPath, &tree);
    if (!reopened.Done()) {
        outcome.Finding = "the saved list does not open: " + reopened.Detail;
        return outcome;
    }
    tree.Attach(second.Records(), FileNameOf(savedPath));
    outcome.Finding = CompareSaved(document, second.Records());
    if (outcome.Finding.empty())
        outcome.Finding = CheckTree(second.Records());
    if (outcome.Finding.empty())
        outcome.Finding = CheckFolderTree(tree, second.Records());
    if (outcome.Finding.empty())
        outcome.Finding = CompareLaterSaves(savedPath);
    return outcome;
}

// A list file with `data` as its single deflated entry, written by libzip, so
// the sizes and the CRC are right whatever the data is.
bool WriteWrapped(const std::string& path, const std::uint8_t* data, std::size_t size) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive)
        return false;
    zip_source_t* source = zip_source_buffer(archive, size ? data : nullptr, size, 0);
    const zip_int64_t index = source ? zip_file_add(archive, "data", source, 0) : -1;
    if (index < 0) {
        if (source)
            zip_source_free(source);
        zip_discard(archive);
        return false;
    }
    // The fastest level: the point is a valid deflate stream, not a small one.
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) !=
            0 ||
        zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

FuzzOutcome Finish(FuzzOutcome outcome) {
    Space().Clear();
    return outcome;
}

} // namespace

FuzzOutcome FuzzListFile(const std::uint8_t* data, std::size_t size) {
    const std::string listPath = Space().Path("input.dk");
    if (!WriteNewFile(listPath, data, size))
        return Finish(
            {false, "cannot write the input to " + listPath + ": " + std::strerror(errno)});
    return Finish(RunList(listPath));
}

FuzzOutcome FuzzListData(const std::uint8_t* data, std::size_t size) {
    const std::string listPath = Space().Path("input.dk");
    if (!WriteWrapped(listPath, data, size))
        return Finish({false, "cannot pack the input into " + listPath});
    return Finish(RunList(listPath, {data, size}));
}

} // namespace dk::fuzz
