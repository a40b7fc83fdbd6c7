/*
 * Turns the user's moves (tree clicks, row double clicks, Up, Back, Forward and a fresh load) into
 * listings of the shown rows through the view's ReplaceRows. It keeps NavigationHistory and the
 * Back and Forward hints in step. Descents and Up push the folder left onto BackStack and clear
 * ForwardStack. Back and Forward move nodes between the two stacks and call ReturnTo, which lists
 * without touching either stack. While search results show, Up and Back rebuild the results
 * instead of moving, and the tree's selection is set alongside each listing so the two agree.
 */
#include "browse/Navigation.h"

#include "browse/ListFolder.h"
#include "browse/ShowSearchResults.h"
#include "texts/LocaleTexts.h"

#include <algorithm>

namespace dk {

void Navigation::List(ListNode& folder, std::string localPath) {
    // The root of the folder's own list: a catalogue shows several.
    const ListNode* root = &folder;
    while (root->Parent)
        root = root->Parent;
    // Listing inside ReplaceRows lets the model reset around the change and apply the sort in
    // force.
    view_.ReplaceRows([&] { ListFolder(browse_.Shown, folder, *root, std::move(localPath)); });
}

void Navigation::ListingStep(FolderTreeNode& target) {
    List(*target.Entry, LocalPath(browse_.Tree, target));
}

void Navigation::PushCurrentFolder() {
    FolderTreeNode* current = browse_.History.CurrentFolderNode;
    // Nothing is pushed before any folder has been listed.
    if (!current)
        return;
    browse_.History.BackStack.push_back(current);
    view_.SetBackHint(Hint::Of(current));
}

void Navigation::ClearForward() {
    browse_.History.ForwardStack.clear();
    UpdateForwardHint();
}

void Navigation::UpdateForwardHint() {
    const std::optional<std::size_t> row = view_.FirstSelectedRow();
    const ShownList& shown = browse_.Shown;
    // With no row selected, or a row past the end, Forward keeps its plain hint.
    if (!row || *row >= shown.RowCount()) {
        view_.SetForwardHint(Hint::Table(hint::Forward));
        return;
    }
    // On the ".." row Forward leads to the tree parent of the selected folder, or nowhere at the
    // root.
    if (shown.Caption(*row) == "..") {
        const FolderTreeNode* selected = view_.SelectedTreeNode();
        view_.SetForwardHint(selected && selected->Parent ? Hint::Of(selected->Parent)
                                                          : Hint::None());
        return;
    }
    // The rows below a ".." are entries, in the order shown.
    const std::size_t below = *row - (shown.Caption(0) == ".." ? 1 : 0);
    const ListNode* entry = shown.EntryAt(below + (shown.HasParentRow ? 1 : 0));
    view_.SetForwardHint(entry && entry->Record->IsFolder() ? Hint::Of(entry)
                                                            : Hint::Table(hint::Forward));
}

void Navigation::SelectEntryRow(const ListNode* entry, std::string_view caption, bool focus) {
    const ShownList& shown = browse_.Shown;
    // Matching by node first tells apart siblings that share a Name. The caption pass then covers
    // a folder left that is not listed here, and the first entry row is the last resort.
    for (std::size_t position = 0; entry && position < shown.CurrentEntries.size(); ++position)
        if (shown.CurrentEntries[position] == entry) {
            view_.SelectRow(shown.RowOfEntry(position), focus);
            return;
        }
    for (std::size_t row = 0; !caption.empty() && row < shown.RowCount(); ++row)
        if (shown.Caption(row) == caption) {
            view_.SelectRow(row, focus);
            return;
        }
    view_.SelectRow(shown.FirstEntryRow(), focus);
}

void Navigation::ShowResultsAgain() {
    view_.ReplaceRows([this] { ShowSearchResults(browse_.Shown, browse_.Search); });
    const NavigationHistory& history = browse_.History;
    // A negative LastResultRow selects nothing.
    if (history.LastResultRow < 0)
        return;
    // The entry position follows the hit through any sort made since; the old row is used when the
    // position is past the rebuilt results.
    const std::size_t row = history.LastResultEntry < browse_.Shown.CurrentEntries.size()
                                ? browse_.Shown.RowOfEntry(history.LastResultEntry)
                                : static_cast<std::size_t>(history.LastResultRow);
    if (row < browse_.Shown.RowCount())
        view_.SelectRow(row, false);
}

void Navigation::TreeNavigate(FolderTreeNode& node) {
    NavigationHistory& history = browse_.History;
    browse_.Shown.SearchMode = false;
    // Skips a duplicate when the current folder already tops BackStack.
    if (history.BackStack.empty() || history.BackStack.back() != history.CurrentFolderNode)
        PushCurrentFolder();
    history.CurrentFolderNode = &node;
    ListingStep(node);
    ClearForward();
}

void Navigation::TreeMouseUp(FolderTreeNode* node, bool searchModeBefore) {
    if (!node)
        return;
    // Outside search mode a release navigates only on the selected node, and not when that node is
    // already the current folder.
    if (!searchModeBefore &&
        (node != view_.SelectedTreeNode() || node == browse_.History.CurrentFolderNode))
        return;
    TreeNavigate(*node);
}

void Navigation::TreeClick() {
    FolderTreeNode* selected = view_.SelectedTreeNode();
    // In search mode the click only leaves search mode and marks the selected node open; no
    // listing is made here.
    if (browse_.Shown.SearchMode) {
        browse_.Shown.SearchMode = false;
        if (selected)
            selected->SelectedImageIndex = treeimage::OpenFolder;
        return;
    }
    if (selected) {
        selected->SelectedImageIndex = treeimage::OpenFolder;
        view_.RepaintAfterTreeClick();
    }
}

void Navigation::OpenSelectedRow() {
    FolderTreeNode* selected = view_.SelectedTreeNode();
    const std::optional<std::size_t> row = view_.FirstSelectedRow();
    if (!selected || !row || *row >= browse_.Shown.RowCount())
        return;
    // In search mode the row is a hit, opened through its result path.
    if (browse_.Shown.SearchMode) {
        OpenResultRow(*row);
        return;
    }
    if (!browse_.Shown.HasEntries)
        return;
    OpenListingRow(*row, *selected);
    // The node selected now: the folder opened, or S when nothing moved.
    if (FolderTreeNode* now = view_.SelectedTreeNode())
        now->SelectedImageIndex = treeimage::OpenFolder;
}

void Navigation::OpenResultRow(std::size_t row) {
    // Recorded before opening, so Up or Back can show the results again with this hit selected.
    browse_.History.LastResultRow = static_cast<int>(row);
    browse_.History.LastResultEntry = browse_.Shown.EntryPosition(row).value_or(row);
    ListNode* entry = browse_.Shown.EntryAt(row);
    if (!entry || !entry->Record->IsFolder())
        return;
    if (FolderTreeNode* node = TreeNodeOf(browse_.Tree, *entry))
        view_.SelectTreeNode(node);
    // The result's path is where the folder lies on disk.
    List(*entry, std::string(browse_.Shown.ResultPath(row)) + "\\");
    view_.SelectRow(browse_.Shown.FirstEntryRow(), false);
    browse_.Shown.SearchMode = false;
}

void Navigation::GoToResultFolder() {
    ShownList& shown = browse_.Shown;
    const std::optional<std::size_t> row = view_.FirstSelectedRow();
    ListNode* entry = row && shown.SearchMode ? shown.EntryAt(*row) : nullptr;
    if (!entry || !entry->Parent || !view_.SelectedTreeNode())
        return;
    browse_.History.LastResultRow = static_cast<int>(*row);
    browse_.History.LastResultEntry = shown.EntryPosition(*row).value_or(*row);
    // The hit's folder lies where the hit's path says, less the hit's own
    // Name, which may itself hold a "\".
    const std::string_view path = shown.ResultPath(*row);
    const std::size_t name = entry->Record->Name().size();
    // Example: path "C:\Docs\a.txt" and Name "a.txt" leave "C:\Docs\"; a path no longer than the
    // Name leaves an empty folder path.
    const std::string folder(path.substr(0, path.size() > name ? path.size() - name : 0));
    ListNode& parent = *entry->Parent;
    if (FolderTreeNode* node = TreeNodeOf(browse_.Tree, parent))
        view_.SelectTreeNode(node);
    List(parent, folder);
    shown.SearchMode = false;
    SelectEntryRow(entry, {}, true);
}

void Navigation::OpenListingRow(std::size_t row, FolderTreeNode& selected) {
    ShownList& shown = browse_.Shown;
    NavigationHistory& history = browse_.History;
    // Through "..": list the tree parent, select the folder just left, then record history and
    // fold the left node in the tree.
    if (shown.IsParentRow(row)) {
        FolderTreeNode* parent = selected.Parent;
        if (!parent)
            return;
        ListingStep(*parent);
        SelectEntryRow(selected.Entry, {}, true);
        // Pushing after ListingStep still records the folder left, since CurrentFolderNode changes
        // only on the next line.
        PushCurrentFolder();
        history.CurrentFolderNode = parent;
        view_.SelectTreeNode(parent);
        view_.CollapseTreeNode(&selected);
        ClearForward();
        return;
    }
    ListNode* entry = shown.EntryAt(row);
    if (!entry || !entry->Record->IsFolder())
        return;
    const std::string name(entry->Record->Name());
    if (shown.HasParentRow || selected.IsRoot())
        List(*entry, LocalPath(browse_.Tree, selected) + name + "\\");
    else // a listing without ".." below the root: the selected folder is listed again
        ListingStep(selected);
    view_.SelectRow(browse_.Shown.FirstEntryRow(), true);

    FolderTreeNode* target = nullptr;
    // History moves only when the entry has a tree child; otherwise the listing has changed but
    // the tree and history stay.
    for (FolderTreeNode* child : selected.Children)
        if (child->Entry == entry) {
            target = child;
            break;
        }
    if (!target)
        return;
    // Every descent records the folder left, the root listing included, so
    // Back always returns to where the user was.
    PushCurrentFolder();
    history.CurrentFolderNode = target;
    view_.ExpandTreeNode(target);
    view_.SelectTreeNode(target);
    ClearForward();
}

void Navigation::Up() {
    if (browse_.Shown.SearchMode) {
        ShowResultsAgain();
        return;
    }
    FolderTreeNode* selected = view_.SelectedTreeNode();
    // There is nothing above the root to go to.
    if (!selected || selected->IsRoot())
        return;
    FolderTreeNode* parent = selected->Parent;
    view_.SelectTreeNode(parent);
    view_.CollapseTreeNode(selected);
    PushCurrentFolder();
    browse_.History.CurrentFolderNode = parent;
    ListingStep(*parent);
    ClearForward();
    // Selects the folder just left among its parent's rows.
    SelectEntryRow(selected->Entry, {}, false);
}

void Navigation::ReturnTo(FolderTreeNode& target) {
    NavigationHistory& history = browse_.History;
    view_.SelectTreeNode(&target);
    // Read before CurrentFolderNode moves, so the row of the folder left can still be found.
    const FolderTreeNode* leftNode = history.CurrentFolderNode;
    const std::string left(leftNode ? browse_.Tree.Caption(*leftNode) : std::string_view());
    history.CurrentFolderNode = &target;
    ListingStep(target);
    // The folder left; when it is not listed here, a row of the same name.
    SelectEntryRow(leftNode ? leftNode->Entry : nullptr, left, false);
}

void Navigation::Back() {
    NavigationHistory& history = browse_.History;
    if (browse_.Shown.SearchMode) {
        ShowResultsAgain();
        return;
    }
    if (history.BackStack.empty())
        return;
    FolderTreeNode* target = history.BackStack.back();
    if (history.CurrentFolderNode) {
        // The folder left becomes Forward's next target and hint.
        history.ForwardStack.push_back(history.CurrentFolderNode);
        view_.SetForwardHint(Hint::Of(history.CurrentFolderNode));
    }
    history.BackStack.pop_back();
    // The Back hint names the new top of BackStack, or shows the plain hint when none remains.
    view_.SetBackHint(history.BackStack.empty() ? Hint::Table(hint::Back)
                                                : Hint::Of(history.BackStack.back()));
    ReturnTo(*target);
}

void Navigation::Forward() {
    NavigationHistory& history = browse_.History;
    if (history.ForwardStack.empty()) {
        // Forward then goes where its hint points: into the selected folder
        // row, or up through "..", as a double click would.
        const std::optional<std::size_t> row = view_.FirstSelectedRow();
        if (!row)
            return;
        const ListNode* entry = browse_.Shown.EntryAt(*row);
        // Only the ".." row or a folder row opens; a file row does nothing.
        if (browse_.Shown.IsParentRow(*row) || (entry && entry->Record->IsFolder()))
            OpenSelectedRow();
        return;
    }
    if (browse_.Shown.SearchMode) {
        ShowResultsAgain();
        return;
    }
    FolderTreeNode* target = history.ForwardStack.back();
    // The folder left goes onto BackStack before returning, as a descent would.
    PushCurrentFolder();
    history.ForwardStack.pop_back();
    // With Forward emptied, its hint reverts to what the selected row offers.
    if (history.ForwardStack.empty())
        UpdateForwardHint();
    else
        view_.SetForwardHint(Hint::Of(history.ForwardStack.back()));
    ReturnTo(*target);
}

void Navigation::RowSelected() {
    // With a forward history the hint names its top and must not follow the selection.
    if (browse_.History.ForwardStack.empty())
        UpdateForwardHint();
}

// A new list resets everything: the root is listed and selected, and both stacks and hints are
// cleared.
void Navigation::ShowLoadedList() {
    FolderTreeNode* root = TreeRoot();
    browse_.Shown.SearchMode = false;
    if (root) {
        view_.ExpandTreeNode(root);
        view_.SelectTreeNode(root);
    }
    browse_.History.CurrentFolderNode = root;
    if (root)
        List(*root->Entry, RootLocalPath(root->Entry->Record->Name()));
    browse_.History.BackStack.clear();
    ClearForward();
    view_.SetBackHint(Hint::Table(hint::Back));
}

void Navigation::BeforeOpen() {
    FolderTreeNode* selected = view_.SelectedTreeNode();
    if (!selected)
        return;
    // The selected folder is recorded as current and listed first; the tree then selects the root.
    TreeNavigate(*selected);
    view_.SelectTreeNode(TreeRoot());
    ClearForward();
}

} // namespace dk
