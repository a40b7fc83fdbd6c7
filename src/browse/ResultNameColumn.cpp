/*
 * Places the hits' list column, the section after the fixed columns, beside the name column. In
 * the result view it widens the name column and remembers the listing's width, which comes back
 * when the listing returns.
 */
#include "browse/ResultNameColumn.h"

#include "browse/ListingTexts.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <utility>

namespace dk {

void ResultNameColumn::BeforeRowsReplaced(QTableView& list) {
    QHeaderView* columns = list.horizontalHeader();
    // Section ColumnCount exists only when the rows carry a list column.
    if (columns->count() > ColumnCount)
        columns->moveSection(columns->visualIndex(ColumnCount), ColumnCount);
}

void ResultNameColumn::Fit(QTableView& list, bool resultView) {
    QHeaderView* columns = list.horizontalHeader();
    // The hits' list names stand right beside their paths, where the eye is.
    if (columns->count() > ColumnCount && columns->visualIndex(ColumnCount) != NameColumn + 1) {
        columns->moveSection(columns->visualIndex(ColumnCount), NameColumn + 1);
        columns->resizeSection(ColumnCount, 110);
    }
    // Only a switch between views resizes: listingWidth_ holds a value exactly while the result
    // view shows.
    if (resultView == listingWidth_.has_value())
        return;
    if (resultView) {
        listingWidth_ = columns->sectionSize(NameColumn);
        columns->resizeSection(NameColumn, std::max(*listingWidth_, list.viewport()->width() / 2));
    } else {
        columns->resizeSection(NameColumn, *std::exchange(listingWidth_, std::nullopt));
    }
}

} // namespace dk
