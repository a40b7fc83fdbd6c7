#pragma once

#include <QStyledItemDelegate>

namespace dk {

// Draws the detail list's cells with a text too wide for its cell cut in the
// middle ("Видео\lib…\Проект.doc"), so both the head of a path and the
// file's own name stay readable, and shows the whole text as the tooltip of
// such a cell only: a cell that shows all of its text has no tooltip.
class ElidedCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text of `index` as a cell laid out by `option` shows it.
    QString ShownText(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Whether that cell shows only part of its text.
    bool IsCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    // The option with the cell's own data in it, and the width its text has.
    QStyleOptionViewItem CellOption(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const;
    static int TextRoom(const QStyleOptionViewItem& cell);
};

} // namespace dk
