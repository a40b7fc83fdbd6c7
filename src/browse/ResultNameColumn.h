#pragma once

#include <optional>

class QTableView;

namespace dk {

// The name column of the detail list in the result view. A hit's name is its
// whole path below the search base: the result view gives the column half
// the list at least, and a listing gets its own width back. The column of
// the hits' lists, when there is one, follows it.
class ResultNameColumn {
public:
    void Fit(QTableView& list, bool resultView);
    // Before the rows change: the list column goes back to its own place at
    // the end, so that when the rows that come have none, taking it away
    // leaves every other column its width.
    static void BeforeRowsReplaced(QTableView& list);

private:
    std::optional<int> listingWidth_; // while the result view shows
};

} // namespace dk
