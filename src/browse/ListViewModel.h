#pragma once

#include "browse/RowSort.h"
#include "browse/ShownList.h"
#include "list/TextCodec.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <functional>

namespace dk {

class FileIcons;

// The detail list as a Qt model over the shown rows: nothing per row is kept,
// texts are decoded only for the rows being painted, so a folder of a million
// entries lists at once. A sort (a click on a column header) reorders the rows
// only; the sort chosen stays for every later set of rows until the next one.
class ListViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListViewModel(ShownList& shown, QObject* parent = nullptr);

    void SetCodec(const TextCodec* codec) { codec_ = codec; }
    // Where row icons come from; none when not set.
    void SetIcons(FileIcons* icons) { icons_ = icons; }
    // The captions of the columns, the list column's last.
    void SetColumnCaptions(const QStringList& captions);
    // The names of the hits' lists, shown in a last column of the search
    // field's result view; none (no such column) for a single list. Takes
    // effect at the next change of rows.
    void SetListNames(std::function<QString(const ListNode&)> names) {
        listNames_ = std::move(names);
    }
    // Replaces the rows wholesale: `change` rewrites the shown list while the
    // model is being reset, so no view reads rows that are half replaced. The
    // new rows take the sort in force.
    void ReplaceRows(const std::function<void()>& change);
    // Repaints one row after its entry changed.
    void RowChanged(int row);
    // The list's own font, which struck-out names are drawn in.
    void SetFont(const QFont& font) { font_ = font; }
    // Shows `text` in a row's comment column until the rows are replaced: an
    // accepted comment appears as it was accepted, even when it is empty.
    void ShowComment(std::size_t row, const QString& text);

    QString Decode(std::string_view bytes) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Sorts the rows by `column` (-1: the listing's own order); selected rows
    // stay selected.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    RowSort Sort() const { return sort_; }
    // The search field's hits are sorted only while there are at most
    // `count` (200,000 unless set): every keystroke brings new ones, and
    // sorting millions (by name, making every hit's path) on the window's
    // thread would stop the typing. More show in the order they were found,
    // the sort kept for later rows.
    void SetMostHitsSorted(std::size_t count) { mostHitsSorted_ = count; }
    // A sort is chosen but the rows shown are too many hits to sort.
    bool SortHeldBack() const {
        return sort_.Active() && shown_.Hits && shown_.CurrentEntries.size() > mostHitsSorted_;
    }

    // How column `column` aligns its texts, header included.
    static Qt::Alignment ColumnAlignment(int column);

protected:
    ShownList& shown_;

private:
    QVariant SizeToolTip(std::size_t row) const;
    QIcon RowIconAt(std::size_t row) const;
    void ApplySort();

    const TextCodec* codec_ = nullptr;
    FileIcons* icons_ = nullptr;
    QStringList captions_;
    // Icons of the rows painted so far, for this listing only.
    mutable QHash<std::size_t, QIcon> rowIcons_;
    QHash<std::size_t, QString> comments_;
    QFont font_;
    RowSort sort_;
    std::function<QString(const ListNode&)> listNames_;
    bool listColumn_ = false; // as the rows were last replaced
    std::size_t mostHitsSorted_ = 200'000;
};

} // namespace dk
