#pragma once

#include "browse/EntryTotals.h"
#include "texts/LocaleTexts.h"

class QLabel;
class QStatusBar;

namespace dk {

// What the window's status bar tells: the entries shown (or the hits of a
// search), the selection, and the list's needed and not-needed entries, each
// with its size.
struct StatusFigures {
    bool Listed = false;     // a folder or a result view is shown
    bool SearchMode = false; // the rows are a search's hits
    EntryTotals Shown;
    EntryTotals Selected;
    MarkTotals Marks;
};

class WindowStatus {
public:
    // Its fields go into `bar`, which owns them.
    explicit WindowStatus(QStatusBar& bar);

    void Show(const LocaleTexts& texts, const StatusFigures& figures);

private:
    QLabel* shown_;
    QLabel* selected_;
    QLabel* marks_;
};

} // namespace dk
