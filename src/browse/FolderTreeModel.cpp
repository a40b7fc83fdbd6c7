/*
 * Presents the FolderTree to Qt views without copying it. Each index carries its FolderTreeNode
 * pointer, rows come from the nodes' Row fields, and depth is cut at MaxShownDepth. TreeChange
 * wraps each change of the tree's shape in a model reset. Captions are decoded here, roots by the
 * file system's encoding and folders by the codec. SetSelectedNode switches which node shows its
 * selected image.
 */
#include "browse/FolderTreeModel.h"

#include <QFile>

namespace dk {

FolderTreeModel::FolderTreeModel(const FolderTree& tree, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree) {}

FolderTreeNode* FolderTreeModel::NodeAt(const QModelIndex& index) {
    return index.isValid() ? static_cast<FolderTreeNode*>(index.internalPointer()) : nullptr;
}

FolderTreeModel::TreeChange::TreeChange(FolderTreeModel& model, FolderTree& tree)
    : model_(model), tree_(tree) {
    model_.beginResetModel();
    // The selected node belongs to the tree that is about to go; nothing may
    // repaint it afterwards.
    model_.selected_ = nullptr;
}

FolderTreeModel::TreeChange::~TreeChange() {
    // An unfinished change empties the tree before the reset ends, so views see either the whole
    // tree or none.
    if (!done_)
        tree_.Clear();
    model_.endResetModel();
}

QModelIndex FolderTreeModel::IndexOf(const FolderTreeNode* node) const {
    if (!node)
        return {};
    // Example: a node at depth 1003 maps to its ancestor at depth 1000, the deepest one a view can
    // reach.
    while (node->Depth > MaxShownDepth)
        node = node->Parent;
    // Qt keeps a non-const pointer; NodeAt hands the same node back.
    return createIndex(static_cast<int>(node->Row), 0, const_cast<FolderTreeNode*>(node));
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0)
        return {};
    // Top-level rows are the roots, one per list.
    if (!parent.isValid()) {
        const auto roots = tree_.Roots();
        return static_cast<std::size_t>(row) < roots.size()
                   ? createIndex(row, 0, roots[static_cast<std::size_t>(row)])
                   : QModelIndex();
    }
    const FolderTreeNode* node = NodeAt(parent);
    // A node at MaxShownDepth reports no children, cutting the tree there; rowCount does the same.
    if (node->Depth >= MaxShownDepth || static_cast<std::size_t>(row) >= node->Children.size())
        return {};
    return createIndex(row, 0, node->Children[static_cast<std::size_t>(row)]);
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
    const FolderTreeNode* node = NodeAt(child);
    // A root has no parent index; any other node gets its parent's index, which carries the
    // parent's own Row.
    return node && node->Parent ? IndexOf(node->Parent) : QModelIndex();
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return static_cast<int>(tree_.Roots().size());
    const FolderTreeNode* node = NodeAt(parent);
    if (parent.column() != 0 || node->Depth >= MaxShownDepth)
        return 0;
    return static_cast<int>(node->Children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QString FolderTreeModel::CaptionText(const FolderTreeNode& node) const {
    const std::string_view caption = tree_.Caption(node);
    // The root's caption is the list file's name as the file system spells it.
    if (node.IsRoot())
        return QFile::decodeName(
            QByteArray(caption.data(), static_cast<qsizetype>(caption.size())));
    // Without a codec, folder names are read as UTF-8.
    if (!codec_)
        return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    return QString::fromStdString(codec_->Decode(caption));
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    const FolderTreeNode* node = NodeAt(index);
    if (!node)
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return CaptionText(*node);
    if (role == Qt::DecorationRole) {
        const int image = node == selected_ ? node->SelectedImageIndex : node->ImageIndex;
        // An image index outside 0 to 2 shows no icon.
        return image >= 0 && image < 3 ? images_[static_cast<std::size_t>(image)] : QIcon();
    }
    return {};
}

void FolderTreeModel::SetSelectedNode(const FolderTreeNode* node) {
    const FolderTreeNode* old = selected_;
    selected_ = node;
    // Repaints the old and the new node, the two whose decoration changes; NodeChanged skips a
    // null one.
    NodeChanged(old);
    NodeChanged(node);
}

void FolderTreeModel::NodeChanged(const FolderTreeNode* node) {
    if (node) {
        const QModelIndex index = IndexOf(node);
        emit dataChanged(index, index, {Qt::DecorationRole});
    }
}

} // namespace dk
