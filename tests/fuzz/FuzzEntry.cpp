#include "FuzzEntry.h"
#include "FuzzWorkspace.h"

#include "browse/BrowseState.h"
#include "browse/FolderTree.h"
#include "browse/ListFolder.h"
#include "browse/Navigation.h"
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

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace dk::fuzz {
namespace {

// The only calls into loading and saving, as dklist makes them.
Result<LoadCode> Open(OpenList& list, const std::string& listPath, FolderSink* sink) {
    return list.Open(listPath, sink);
}

Result<SaveCode> Save(ListDocument& document, const std::string& listPath) {
    return SaveList(document, listPath);
}

// A window move costs the folder's depth (its place on disk, its tree node
// found through its parents), so moving into every folder of a deep chain is
// quadratic. These caps keep one input to a fraction of a second while every
// folder of a list of ordinary shape is still visited.
constexpr std::size_t MaxListings = 1000;
constexpr std::size_t MaxVisitedDepth = std::size_t{1} << 20;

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

// What each folder holds by the record walk alone: every node's parent link
// counted, not read from the child lists the listing shows.
std::vector<std::size_t> HeldByParents(const ListDocument& document) {
    std::vector<std::size_t> held(document.NodeCount(), 0);
    for (std::size_t i = 0; i < document.NodeCount(); ++i)
        if (const ListNode* parent = document.Node(i).Parent)
            ++held[document.IndexOf(*parent)];
    return held;
}

// The rows shown must be exactly what `folder` holds: as many as the record
// walk counts, each one of its children, none twice.
std::string CheckListing(const ShownList& shown, const ListNode& folder,
                         const ListDocument& document, const std::vector<std::size_t>& held) {
    const std::size_t index = document.IndexOf(folder);
    if (!shown.HasEntries || shown.CurrentEntries.size() != held[index])
        return "listing folder " + std::to_string(index) + " shows " +
               std::to_string(shown.HasEntries ? shown.CurrentEntries.size() : 0) +
               " entries; it holds " + std::to_string(held[index]);
    std::vector<const ListNode*> seen;
    for (const ListNode* entry : shown.CurrentEntries) {
        if (entry->Parent != &folder)
            return "listing folder " + std::to_string(index) + " shows another folder's entry";
        seen.push_back(entry);
    }
    std::sort(seen.begin(), seen.end());
    if (std::adjacent_find(seen.begin(), seen.end()) != seen.end())
        return "listing folder " + std::to_string(index) + " shows an entry twice";
    return {};
}

// Lists the root as dklist does after opening, then every folder below it.
// Listing puts folders first for good, so the save that follows writes the
// new order.
std::string ListEveryFolder(ListDocument& document) {
    const std::vector<std::size_t> held = HeldByParents(document);
    ListNode& root = *document.Root();
    ShownList shown;
    std::vector<ListNode*> pending{&root};
    for (std::size_t listed = 0; !pending.empty() && listed < MaxListings; ++listed) {
        ListNode* folder = pending.back();
        pending.pop_back();
        ListFolder(shown, *folder, root, {});
        if (std::string finding = CheckListing(shown, *folder, document, held); !finding.empty())
            return finding;
        for (ListNode* child : folder->Children)
            if (child->Record->IsFolder())
                pending.push_back(child);
    }
    return {};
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

// The window as navigation sees it: a selected tree node and rows.
struct NavigationProbe : NavigationView {
    FolderTreeNode* selectedNode = nullptr;
    std::optional<std::size_t> selectedRow;

    FolderTreeNode* SelectedTreeNode() const override { return selectedNode; }
    void SelectTreeNode(FolderTreeNode* node) override { selectedNode = node; }
    void ExpandTreeNode(FolderTreeNode*) override {}
    void CollapseTreeNode(FolderTreeNode*) override {}
    void ReplaceRows(const std::function<void()>& change) override {
        change();
        selectedRow.reset();
    }
    std::optional<std::size_t> FirstSelectedRow() const override { return selectedRow; }
    void SelectRow(std::size_t row, bool) override {
        if (!selectedRow || row < *selectedRow)
            selectedRow = row;
    }
    void SetBackHint(const Hint&) override {}
    void SetForwardHint(const Hint&) override {}
    void RepaintAfterTreeClick() override {}
};

// The folder tree the window fills while reading: the root, and every folder
// whose parent is in the tree, each linked to its record. Then the window's
// moves: a click on every tree node, a double click on every folder row of
// that listing and Up again, each showing exactly the folder it was given.
std::string CheckFolderTree(BrowseState& browse, OpenList& list) {
    ListDocument& document = list.Records();
    FolderTree& tree = browse.Tree;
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
    const std::vector<std::size_t> held = HeldByParents(document);
    NavigationProbe view;
    Navigation navigation(browse, view);
    navigation.ShowLoadedList();
    std::size_t moves = 0;
    std::vector<FolderTreeNode*> pending{treeRoot};
    std::size_t depths = 0;
    while (!pending.empty() && moves < MaxListings) {
        FolderTreeNode* node = pending.back();
        pending.pop_back();
        if ((depths += node->Depth + 1) > MaxVisitedDepth)
            break;
        if (node->Parent &&
            (!node->Entry->Record->IsFolder() || node->Entry->Parent != node->Parent->Entry))
            return "folder tree node for record " + std::to_string(document.IndexOf(*node->Entry)) +
                   " sits under the wrong folder";
        if (TreeNodeOf(tree, *node->Entry) != node)
            return "record " + std::to_string(document.IndexOf(*node->Entry)) +
                   " does not lead back to its tree node";
        view.SelectTreeNode(node);
        navigation.TreeMouseUp(node, false);
        ++moves;
        if (std::string finding = CheckListing(browse.Shown, *node->Entry, document, held);
            !finding.empty())
            return "a tree click: " + finding;
        // Into each folder row and back up: the window's double click and Up.
        const ShownList& shown = browse.Shown;
        for (std::size_t row = 0; row < shown.RowCount() && moves < MaxListings; ++row) {
            ListNode* entry = shown.EntryAt(row);
            if (!entry || !entry->Record->IsFolder() || !shown.HasParentRow)
                continue;
            view.selectedRow = row;
            navigation.OpenSelectedRow();
            ++moves;
            if (std::string finding = CheckListing(shown, *entry, document, held); !finding.empty())
                return "a double click: " + finding;
            if (view.selectedNode && view.selectedNode->Entry == entry) {
                navigation.Up();
                if (shown.EntryAt(view.selectedRow.value_or(SIZE_MAX)) != entry)
                    return "Up from record " + std::to_string(document.IndexOf(*entry)) +
                           " does not select the folder left";
            } else {
                view.SelectTreeNode(node);
                navigation.TreeMouseUp(node, true);
            }
            ++moves;
            if (std::string finding = CheckListing(shown, *node->Entry, document, held);
                !finding.empty())
                return "back to the folder: " + finding;
        }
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
    ListFolder(browse.Shown, root, root, {});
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
    outcome.Finding = ListEveryFolder(document);
    if (!outcome.Finding.empty())
        return outcome;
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
    BrowseState browse;
    OpenList second;
    const Result<LoadCode> reopened = Open(second, savedPath, &browse.Tree);
    if (!reopened.Done()) {
        outcome.Finding = "the saved list does not open: " + reopened.Detail;
        return outcome;
    }
    browse.Tree.Attach(second.Records(), FileNameOf(savedPath));
    outcome.Finding = CompareSaved(document, second.Records());
    if (outcome.Finding.empty())
        outcome.Finding = CheckTree(second.Records());
    if (outcome.Finding.empty())
        outcome.Finding = CheckFolderTree(browse, second);
    if (outcome.Finding.empty())
        outcome.Finding = CompareLaterSaves(savedPath);
    return outcome;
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
