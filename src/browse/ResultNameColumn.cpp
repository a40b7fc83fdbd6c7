#include "browse/ResultNameColumn.h"

#include "browse/ListingTexts.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <utility>

namespace dk {

void ResultNameColumn::Fit(QTableView& list, bool resultView) {
    if (resultView == listingWidth_.has_value())
        return;
    QHeaderView* columns = list.horizontalHeader();
    if (resultView) {
        listingWidth_ = columns->sectionSize(NameColumn);
        columns->resizeSection(NameColumn, std::max(*listingWidth_, list.viewport()->width() / 2));
    } else {
        columns->resizeSection(NameColumn, *std::exchange(listingWidth_, std::nullopt));
    }
}

} // namespace dk
