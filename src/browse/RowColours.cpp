/*
 * Derives one cell's look from the row's entry: its mark colours the background, and its damaged
 * and strike-out flags colour the name.
 */
#include "browse/RowColours.h"

#include "list/ListRecord.h"

namespace dk {

CellLook RowCellLook(const ShownList& shown, std::size_t row, int column) {
    CellLook look;
    // Set before the entry check, so cells past the name are black even on the ".." row.
    if (column != 0)
        look.Text = rowcolour::Black;
    const ListNode* entry = shown.EntryAt(row); // none for ".." and beyond the entries
    if (!entry)
        return look;
    const NodeRecord& record = *entry->Record;
    if (record.Mark() == mark::Needed)
        look.Background = rowcolour::NeededBackground;
    else if (record.Mark() == mark::NotNeeded)
        look.Background = rowcolour::NotNeededBackground;
    if (column == 0) {
        look.StrikeOut = record.StrikeOut() != 0;
        look.Text = record.IsDamaged() || look.StrikeOut ? rowcolour::Red : rowcolour::Black;
    }
    return look;
}

} // namespace dk
