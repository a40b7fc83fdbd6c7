#pragma once

class QAbstractItemView;
class QKeyEvent;

namespace dk {

// Home and End in a list of rows go to the first and last row, not the first
// and last column of the current row, as in every file list; with Shift the
// selection runs from the current row. True when the key was taken.
bool MoveToListEnd(QAbstractItemView& view, const QKeyEvent& key);

} // namespace dk
