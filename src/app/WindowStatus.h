#pragma once

#include "browse/EntryTotals.h"
#include "list/OpenList.h"
#include "texts/LocaleTexts.h"

#include <QString>
#include <vector>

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

    // Tells what `list` and its shown rows now hold. The list's marks are
    // counted again only for another list or after MarksChanged.
    void Show(const LocaleTexts& texts, const OpenList& list, const ShownList& shown,
              const std::vector<std::size_t>& selectedRows);
    void MarksChanged() { marksChanged_ = true; }

private:
    void ShowFigures(const LocaleTexts& texts, const StatusFigures& figures);

    MarkTotals marks_;
    const ListNode* marksCounted_ = nullptr;
    bool marksChanged_ = false;
    QLabel* shown_;
    QLabel* selected_;
    QLabel* marksLabel_;
};

// The window's title: the open list's file name, and a "*" (Qt's "[*]") while
// its changes are unsaved; the program's name alone without a list.
QString ListWindowTitle(const OpenList& list);

} // namespace dk
