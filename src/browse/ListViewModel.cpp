/*
 * Serves the shown list to Qt views. Row and column texts are decoded from list bytes on request,
 * and per-row icons and accepted comments are cached by row number. ReplaceRows resets the model
 * around a change of rows, recomputes the optional list column, reapplies the sort in force and
 * drops the row caches, which would otherwise point at the wrong entries. sort keeps selections,
 * comments and icons on their entries by mapping each old row to its entry position and back
 * through RowOrder.
 */
#include "browse/ListViewModel.h"

#include "list/ExtendedSize.h"
#include "texts/SizeTexts.h"

#include "browse/FileIcons.h"
#include "browse/ListingTexts.h"
#include "browse/RowColours.h"

#include <QBrush>
#include <QColor>

#include <optional>
#include <vector>

namespace dk {

ListViewModel::ListViewModel(ShownList& shown, QObject* parent)
    : QAbstractTableModel(parent), shown_(shown) {}

void ListViewModel::SetColumnCaptions(const QStringList& captions) {
    captions_ = captions;
    // columnCount() includes the list column when it is shown, so every caption's section is
    // refreshed.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void ListViewModel::ReplaceRows(const std::function<void()>& change) {
    beginResetModel();
    // Ends the reset however `change` leaves, so the views never stay
    // detached from the model.
    struct EndReset {
        ListViewModel& model;
        ~EndReset() { model.endResetModel(); }
    } end{*this};
    change();
    // Read after `change`, so the list column appears or goes together with the rows it belongs
    // to.
    listColumn_ = listNames_ && shown_.Hits;
    ApplySort();
    // Cached icons and comments are keyed by row number, which means nothing for the new rows.
    rowIcons_.clear();
    comments_.clear();
    if (icons_)
        icons_->Clear();
}

QIcon ListViewModel::RowIconAt(std::size_t row) const {
    const ListNode* entry = shown_.EntryAt(row);
    // No icon when icons are not set or the row has no entry.
    if (!icons_ || !entry)
        return {};
    const auto cached = rowIcons_.constFind(row);
    if (cached != rowIcons_.constEnd())
        return *cached;
    // Where the entry would lie on this disk: the listed folder's path and
    // the Name, or in the result view the result's full path.
    const std::string local = shown_.CaptionsArePaths()
                                  ? std::string(shown_.ResultPath(row))
                                  : shown_.LocalPath + std::string(entry->Record->Name());
    // Without a codec the bytes are used as they stand.
    const std::string localUtf8 = codec_ ? codec_->Decode(local) : local;
    const QIcon icon = icons_->Icon(ChooseRowIcon(*entry->Record, localUtf8, *icons_));
    rowIcons_.insert(row, icon);
    return icon;
}

void ListViewModel::ShowComment(std::size_t row, const QString& text) {
    comments_.insert(row, text);
    const QModelIndex cell = index(static_cast<int>(row), CommentColumn);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void ListViewModel::RowChanged(int row) {
    // Covers every column, the list column included.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QString ListViewModel::Decode(std::string_view bytes) const {
    if (!codec_)
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QString::fromStdString(codec_->Decode(bytes));
}

int ListViewModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(shown_.RowCount());
}

int ListViewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount + (listColumn_ ? 1 : 0);
}

QVariant ListViewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const int column = index.column();
    // Columns past the fixed ones are the list column, present only while listColumn_ is set.
    if (column >= ColumnCount) {
        const ListNode* entry = shown_.EntryAt(row);
        if (role == Qt::DisplayRole && entry && listNames_)
            return listNames_(*entry);
        // The list column is left-aligned; other roles have no data there.
        return role == Qt::TextAlignmentRole ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter))
                                             : QVariant();
    }
    if (role == Qt::DisplayRole) {
        if (column == NameColumn)
            return Decode(shown_.Caption(row));
        if (column == CommentColumn) {
            const auto accepted = comments_.constFind(row);
            if (accepted != comments_.constEnd())
                return *accepted;
        }
        const ListNode* entry = shown_.EntryAt(row);
        return entry ? Decode(ColumnText(*entry->Record, column)) : QString();
    }
    if (role == Qt::DecorationRole && column == NameColumn)
        return RowIconAt(row);
    if (role == Qt::BackgroundRole || role == Qt::ForegroundRole || role == Qt::FontRole) {
        // Colours and strike-out come from one RowCellLook call; a role whose part is unset falls
        // back to the view's default.
        const CellLook look = RowCellLook(shown_, row, column);
        if (role == Qt::BackgroundRole && look.Background)
            return QBrush(
                QColor(look.Background->Red, look.Background->Green, look.Background->Blue));
        if (role == Qt::ForegroundRole && look.Text)
            return QBrush(QColor(look.Text->Red, look.Text->Green, look.Text->Blue));
        if (role == Qt::FontRole && look.StrikeOut) {
            QFont struck = font_;
            struck.setStrikeOut(true);
            return struck;
        }
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return int(ColumnAlignment(column));
    if (role == Qt::ToolTipRole && column == SizeColumn)
        return SizeToolTip(row);
    return {};
}

QVariant ListViewModel::SizeToolTip(std::size_t row) const {
    // The column rounds to kilobytes; the tip tells the bytes, and the size
    // as read at a glance.
    const ListNode* entry = shown_.EntryAt(row);
    if (!entry)
        return {};
    const auto size = entry->Record->SizeBytes();
    // When ExtendedToCount yields no count, no tip shows.
    const std::optional<std::uint64_t> bytes = ExtendedToCount(size.data());
    if (!bytes)
        return {};
    return ExactSizeText(*bytes) + QStringLiteral(" (") + ShortSizeText(*bytes) + u')';
}

Qt::Alignment ListViewModel::ColumnAlignment(int column) {
    switch (column) {
    case NameColumn:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case SizeColumn:
        return Qt::AlignRight | Qt::AlignVCenter;
    // The created, modified, attributes and comment columns are centred.
    default:
        return Qt::AlignCenter;
    }
}

void ListViewModel::ApplySort() {
    if (SortHeldBack()) {
        // Emptying RowOrder leaves the hits in the order they were found while sort_ stays chosen.
        shown_.RowOrder.clear();
        return;
    }
    SortRows(shown_, sort_, codec_ ? &codec_->UpperTable() : nullptr);
}

void ListViewModel::sort(int column, Qt::SortOrder order) {
    // An out-of-range column means the listing's own order, which is never descending.
    const RowSort chosen{column >= 0 && column < ColumnCount ? column : -1,
                         column >= 0 && order == Qt::DescendingOrder};
    // Nothing to do when the same sort is already applied, or when no sort is chosen either way.
    if (chosen == sort_ && (shown_.Sorted() || !chosen.Active()))
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each row kept by a view (selection, current row) and each row's
    // accepted comment and icon follow their entry to its new row.
    const QModelIndexList kept = persistentIndexList();
    // Positions are taken before sort_ changes, since EntryPosition reads the current RowOrder;
    // rows without an entry give none and keep their index.
    std::vector<std::optional<std::size_t>> keptEntries;
    keptEntries.reserve(kept.size());
    for (const QModelIndex& index : kept)
        keptEntries.push_back(shown_.EntryPosition(static_cast<std::size_t>(index.row())));
    std::vector<std::pair<std::size_t, QString>> comments;
    for (auto at = comments_.cbegin(); at != comments_.cend(); ++at)
        if (const auto position = shown_.EntryPosition(at.key()))
            comments.emplace_back(*position, at.value());
    std::vector<std::pair<std::size_t, QIcon>> icons;
    for (auto at = rowIcons_.cbegin(); at != rowIcons_.cend(); ++at)
        if (const auto position = shown_.EntryPosition(at.key()))
            icons.emplace_back(*position, at.value());

    sort_ = chosen;
    ApplySort();

    // rowOf maps an entry position to its new row. Example: with a ".." row and RowOrder {2, 0,
    // 1}, entry 2 goes to row 1, entry 0 to row 2 and entry 1 to row 3.
    const std::size_t first = shown_.HasParentRow ? 1 : 0;
    std::vector<std::size_t> rowOf(shown_.CurrentEntries.size());
    for (std::size_t shownAt = 0; shownAt < rowOf.size(); ++shownAt)
        rowOf[shown_.Sorted() ? shown_.RowOrder[shownAt] : shownAt] = first + shownAt;
    QModelIndexList moved;
    moved.reserve(kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i)
        moved.push_back(keptEntries[i]
                            ? index(static_cast<int>(rowOf[*keptEntries[i]]), kept[i].column())
                            : kept[i]);
    changePersistentIndexList(kept, moved);
    // Rebuilt from scratch so that no old row keys remain.
    comments_.clear();
    for (const auto& [position, text] : comments)
        comments_.insert(rowOf[position], text);
    rowIcons_.clear();
    for (const auto& [position, icon] : icons)
        rowIcons_.insert(rowOf[position], icon);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < captions_.size())
        return captions_[section];
    // Header sections align like their column's cells.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(ColumnAlignment(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace dk
