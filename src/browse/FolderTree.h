#pragma once

#include "list/FolderSink.h"
#include "list/ListDocument.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dk {

// Image indexes of the folder tree's icons.
namespace treeimage {
constexpr int Drive = 0;      // the root node
constexpr int Folder = 1;     // every other node
constexpr int OpenFolder = 2; // the selected image of a node the user has clicked
} // namespace treeimage

// One node of the folder tree beside the detail list: one per folder of the
// list that lies below folders only. Its caption is its folder's Name; the
// root's caption is the list file's name. A root's Row is its place among the
// tree's lists.
struct FolderTreeNode {
    ListNode* Entry = nullptr;
    FolderTreeNode* Parent = nullptr;
    std::span<FolderTreeNode*> Children;
    std::uint32_t Row = 0;   // position among the parent's children
    std::uint32_t Depth = 0; // the root's is 0
    int ImageIndex = treeimage::Folder;
    int SelectedImageIndex = treeimage::Folder;
    bool IsRoot() const { return Parent == nullptr; }
};

// The folder tree, filled while the list is read (as the reader's sink) and
// linked to the loaded records afterwards. Flat arrays, like the document, so
// 100,000 folders or a chain a million deep cost no recursion and few
// allocations. A catalogue shows several lists side by side: each list's
// tree is read on its own and appended, one root per list.
class FolderTree : public FolderSink {
public:
    void Clear();

    Handle AddRootFolder(std::uint32_t record) override;
    Handle AddFolder(Handle parent, std::uint32_t record) override;
    void Restart() override { Clear(); }

    // Links the nodes reported while reading to the document's records. The
    // root's caption becomes `listFileName` (the name without its folder).
    void Attach(ListDocument& document, std::string listFileName);
    // Takes the lists of an attached `other` after this tree's own; their
    // nodes stay where they are, so pointers to them stay valid.
    void Append(FolderTree&& other);

    bool Empty() const { return roots_.empty(); }
    std::size_t Size() const;
    // The first list's root: the only one unless lists were appended.
    FolderTreeNode* Root() { return roots_.empty() ? nullptr : roots_.front(); }
    const FolderTreeNode* Root() const { return roots_.empty() ? nullptr : roots_.front(); }
    // One root per list, in the order the lists were attached and appended.
    std::span<FolderTreeNode* const> Roots() const { return roots_; }

    // The caption as bytes: the folder's Name in the list's code page, or for
    // a root the list file's name as the file system spells it.
    std::string_view Caption(const FolderTreeNode& node) const;

private:
    // One list's nodes; moving it keeps the nodes where they are.
    struct ListNodes {
        std::vector<FolderTreeNode> nodes;
        std::vector<FolderTreeNode*> children;
        std::string caption;
    };

    std::vector<std::uint32_t> records_; // record of each node, while reading
    std::vector<std::uint32_t> parents_; // parent of each node, while reading
    std::vector<ListNodes> lists_;
    std::vector<FolderTreeNode*> roots_;
};

// The root of the tree that holds `node`.
const FolderTreeNode& TreeRootOf(const FolderTreeNode& node);

// Where the node's folder lies on this disk: the root's Name, a "\" unless it
// ends with one, then each caption below the root followed by "\".
std::string LocalPath(const FolderTree& tree, const FolderTreeNode& node);

// The root's LocalPath from its Name alone: "" stays "", else a "\" is added
// unless the Name ends with one.
std::string RootLocalPath(std::string_view rootName);

// The folder-tree node of `folder`, found through its parents' nodes, never
// by names; null when the folder lies below a file and has no node, or its
// list is not in the tree.
FolderTreeNode* TreeNodeOf(FolderTree& tree, const ListNode& folder);

} // namespace dk
