#pragma once

#include "list/ListNode.h"
#include "search/SearchAsYouType.h"
#include "search/SearchCommand.h"

#include <QObject>
#include <cstdint>
#include <vector>

namespace dk {

class SearchField;

// Search as you type: every keystroke in the search field starts a search of
// every open list on the worker threads and returns at once; its hits become
// the result view when they arrive, unless a later keystroke came meanwhile,
// whose search then replaces it: a search overtaken is dropped, never waited
// for, so typing never waits for the lists.
class FieldSearch : public QObject {
    Q_OBJECT
public:
    FieldSearch(SearchHost& host, SearchField& field, QObject* parent = nullptr);
    ~FieldSearch() override;

    // What the field now holds: read, then searched; an empty field searches
    // nothing, a query that cannot be read says why beside the field.
    void Typed(const QString& text);
    // Before the lists change (marks, comments, another list opened): the
    // search running is dropped and no worker reads them any more. True when
    // a search was dropped whose hits the user has not seen.
    bool Stop();
    // The field's text searched again, as after a keystroke.
    void SearchAgain();

    // The number of the last search started, and of the last shown.
    std::uint64_t Started() const { return latest_; }
    std::uint64_t ShownNumber() const { return shown_; }

signals:
    // The result view now shows a search's hits.
    void HitsShown();

private:
    void Show(std::uint64_t number, std::vector<ListNode*> hits, bool outOfMemory);

    SearchHost& host_;
    SearchField& field_;
    SearchAsYouType engine_;
    std::uint64_t latest_ = 0; // the search whose hits are awaited; 0 for none
    std::uint64_t shown_ = 0;
};

} // namespace dk
