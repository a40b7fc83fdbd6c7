/*
 * Paints detail-list cells with over-wide text cut in the middle, and decides their tooltips. Each
 * entry point starts from CellOption, a copy of the view's option filled with the index's own
 * text, font and features. Each then measures against TextRoom, the width the style gives the text
 * minus its margins. paint swaps in the elided text before the style draws. ShownText and IsCut
 * repeat the same measurement, so what they report matches what paint draws.
 */
#include "browse/ElidedCells.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace dk {

QStyleOptionViewItem ElidedCellDelegate::CellOption(const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    // initStyleOption fills the copy with the model's text, font metrics and HasDisplay feature;
    // the caller's option is left as it was.
    initStyleOption(&cell, index);
    return cell;
}

int ElidedCellDelegate::TextRoom(const QStyleOptionViewItem& cell) {
    const QWidget* widget = cell.widget;
    // A delegate used without a view has no widget, so the application's style lays the cell out.
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget);
    // The style keeps this margin on both sides of an item's text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // Example: a 200-pixel text rect with a focus margin metric of 2 gives a margin of 3 and
    // leaves 194 pixels for the text.
    return text.width() - 2 * margin;
}

QString ElidedCellDelegate::ShownText(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const QStyleOptionViewItem cell = CellOption(option, index);
    // A cell with no display text shows nothing, so there is nothing to elide.
    if (!(cell.features & QStyleOptionViewItem::HasDisplay))
        return {};
    return cell.fontMetrics.elidedText(cell.text, Qt::ElideMiddle, TextRoom(cell));
}

bool ElidedCellDelegate::IsCut(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QStyleOptionViewItem cell = CellOption(option, index);
    // Compares the full text's width, not the elided one; a text exactly as wide as the room
    // counts as not cut.
    return (cell.features & QStyleOptionViewItem::HasDisplay) &&
           cell.fontMetrics.horizontalAdvance(cell.text) > TextRoom(cell);
}

void ElidedCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem cell = CellOption(option, index);
    if (cell.features & QStyleOptionViewItem::HasDisplay)
        cell.text = cell.fontMetrics.elidedText(cell.text, Qt::ElideMiddle, TextRoom(cell));
    const QWidget* widget = cell.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
}

bool ElidedCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // A cut cell tells its whole text; a cell with a tip of its own (a
    // size's exact bytes) tells that.
    const QString own = index.data(Qt::ToolTipRole).toString();
    // Neither cut nor carrying a tip of its own: any open tooltip is hidden. True is still
    // returned, so the base class shows nothing either.
    if (IsCut(option, index) || !own.isEmpty())
        QToolTip::showText(event->globalPos(), own.isEmpty() ? CellOption(option, index).text : own,
                           view->viewport(), view->visualRect(index));
    else
        QToolTip::hideText();
    return true;
}

} // namespace dk
