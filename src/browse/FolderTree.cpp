/*
 * Builds the folder tree in two stages. While a list is read, AddRootFolder and AddFolder only
 * record each folder's record number and parent handle. Attach then turns these into
 * FolderTreeNodes in flat arrays, each node's children being a contiguous span of one shared
 * pointer array, and frees the reading arrays. Append moves attached lists from another tree in as
 * further roots. The free functions walk Parent links upward or Children spans downward with
 * loops, not recursion.
 */
#include "browse/FolderTree.h"

#include <algorithm>

namespace dk {

void FolderTree::Clear() {
    records_.clear();
    parents_.clear();
    lists_.clear();
    roots_.clear();
}

std::size_t FolderTree::Size() const {
    std::size_t size = 0;
    for (const ListNodes& list : lists_)
        size += list.nodes.size();
    return size;
}

FolderSink::Handle FolderTree::AddRootFolder(std::uint32_t record) {
    // A new root starts a new tree: whatever was read or attached before is dropped, and the root
    // gets handle 0.
    Clear();
    records_.push_back(record);
    parents_.push_back(0);
    return 0;
}

FolderSink::Handle FolderTree::AddFolder(Handle parent, std::uint32_t record) {
    records_.push_back(record);
    parents_.push_back(parent);
    // A handle is the node's index into records_ and parents_.
    return static_cast<Handle>(records_.size() - 1);
}

void FolderTree::Attach(ListDocument& document, std::string listFileName) {
    const std::size_t count = records_.size();
    lists_.clear();
    roots_.clear();
    if (count == 0)
        return;
    ListNodes& list = lists_.emplace_back();
    std::vector<FolderTreeNode>& nodes = list.nodes;
    std::vector<FolderTreeNode*>& children = list.children;
    nodes.assign(count, FolderTreeNode{});
    list.caption = std::move(listFileName);
    // Nodes arrive in pre-order, children after their parent, so one counting
    // pass lays out each child list contiguously (as the document does).
    std::vector<std::uint32_t> cursor(count + 1, 0);
    for (std::size_t i = 1; i < count; ++i)
        ++cursor[parents_[i] + 1];
    for (std::size_t i = 1; i <= count; ++i)
        cursor[i] += cursor[i - 1];
    // Every node but the root is some node's child, hence count - 1 slots.
    children.assign(count - 1, nullptr);
    for (std::size_t i = 0; i < count; ++i) {
        FolderTreeNode& node = nodes[i];
        node.Entry = &document.Node(records_[i]);
        node.Children = {children.data() + cursor[i], cursor[i + 1] - cursor[i]};
    }
    nodes[0].ImageIndex = nodes[0].SelectedImageIndex = treeimage::Drive;
    for (std::size_t i = 1; i < count; ++i) {
        FolderTreeNode& node = nodes[i];
        FolderTreeNode& parent = nodes[parents_[i]];
        node.Parent = &parent;
        node.Depth = parent.Depth + 1;
        // cursor[p] now serves as a fill pointer, so children take their slots in the order they
        // arrived; Row is that slot minus the start of the parent's span.
        const std::uint32_t slot = cursor[parents_[i]]++;
        node.Row = slot - static_cast<std::uint32_t>(parent.Children.data() - children.data());
        children[slot] = &node;
    }
    // The reading arrays are no longer needed; assigning empty ones releases their memory.
    records_ = {};
    parents_ = {};
    roots_.push_back(&nodes[0]);
}

void FolderTree::Append(FolderTree&& other) {
    for (ListNodes& list : other.lists_) {
        // A root's Row becomes its index in roots_, which Caption uses to find that list's
        // caption.
        list.nodes.front().Row = static_cast<std::uint32_t>(roots_.size());
        roots_.push_back(&list.nodes.front());
        lists_.push_back(std::move(list));
    }
    other.Clear();
}

std::string_view FolderTree::Caption(const FolderTreeNode& node) const {
    if (!node.IsRoot())
        return node.Entry->Record->Name();
    // A root whose Row lies past the lists has an empty caption.
    return node.Row < lists_.size() ? std::string_view(lists_[node.Row].caption)
                                    : std::string_view();
}

namespace {

// The nodes from just below the root down to `node`.
std::vector<const FolderTreeNode*> PathBelowRoot(const FolderTreeNode& node) {
    std::vector<const FolderTreeNode*> path;
    for (const FolderTreeNode* n = &node; !n->IsRoot(); n = n->Parent)
        path.push_back(n);
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace

const FolderTreeNode& TreeRootOf(const FolderTreeNode& node) {
    const FolderTreeNode* n = &node;
    while (!n->IsRoot())
        n = n->Parent;
    return *n;
}

std::string RootLocalPath(std::string_view rootName) {
    std::string path(rootName);
    // Example: "D:" becomes "D:\", while "D:\" and "" are kept as they are.
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    return path;
}

std::string LocalPath(const FolderTree& tree, const FolderTreeNode& node) {
    // Unlike the root's own LocalPath, a "\" follows even an empty root Name.
    std::string path(TreeRootOf(node).Entry->Record->Name());
    if (path.empty() || path.back() != '\\')
        path += '\\';
    // Example: root Name "D:" and folders Docs then Old give "D:\Docs\Old\".
    for (const FolderTreeNode* n : PathBelowRoot(node)) {
        path += tree.Caption(*n);
        path += '\\';
    }
    return path;
}

FolderTreeNode* TreeNodeOf(FolderTree& tree, const ListNode& folder) {
    std::vector<const ListNode*> below; // the folder and its parents, the root left out
    const ListNode* top = &folder;
    // Climbs to the list's top ListNode, keeping every folder passed on the way.
    for (; top->Parent; top = top->Parent)
        below.push_back(top);
    FolderTreeNode* node = nullptr;
    // Roots are matched by node identity against that top node.
    for (FolderTreeNode* root : tree.Roots())
        if (root->Entry == top)
            node = root;
    // Descends one level per kept folder, from the top down. A step with no matching child leaves
    // node null, which ends the walk and the result.
    for (auto step = below.rbegin(); node && step != below.rend(); ++step) {
        FolderTreeNode* found = nullptr;
        for (FolderTreeNode* child : node->Children)
            if (child->Entry == *step) {
                found = child;
                break;
            }
        node = found;
    }
    return node;
}

} // namespace dk
