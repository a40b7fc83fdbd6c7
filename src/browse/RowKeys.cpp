/*
 * Takes plain and Shift Home/End by selecting whole rows through the view's selection model and
 * scrolling to them. Ctrl combinations and empty models are left to the view's own handling.
 */
#include "browse/RowKeys.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace dk {

bool MoveToListEnd(QAbstractItemView& view, const QKeyEvent& key) {
    if ((key.key() != Qt::Key_Home && key.key() != Qt::Key_End) ||
        (key.modifiers() & Qt::ControlModifier))
        return false;
    const QAbstractItemModel* model = view.model();
    const int rows = model ? model->rowCount() : 0;
    if (rows == 0)
        return false;
    const QModelIndex to = model->index(key.key() == Qt::Key_Home ? 0 : rows - 1, 0);
    QItemSelectionModel* selection = view.selectionModel();
    const QModelIndex from = selection->currentIndex();
    // Without a valid current index, Shift acts like a plain key.
    const bool extend = (key.modifiers() & Qt::ShiftModifier) && from.isValid();
    const auto rowsOnly = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    if (extend) {
        // The anchor of a Shift selection stays where it was.
        selection->select(QItemSelection(model->index(from.row(), 0), to), rowsOnly);
    } else {
        selection->select(to, rowsOnly);
        // NoUpdate moves the current index without touching the selection just made, so a later
        // Shift move starts here.
        selection->setCurrentIndex(to, QItemSelectionModel::NoUpdate);
    }
    view.scrollTo(to);
    return true;
}

} // namespace dk
