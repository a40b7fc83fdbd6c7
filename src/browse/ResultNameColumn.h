#pragma once

#include <optional>

class QTableView;

namespace dk {

// The name column of the detail list in the result view. A hit's name is its
// whole path below the search base: the result view gives the column half
// the list at least, and a listing gets its own width back.
class ResultNameColumn {
public:
    void Fit(QTableView& list, bool resultView);

private:
    std::optional<int> listingWidth_; // while the result view shows
};

} // namespace dk
