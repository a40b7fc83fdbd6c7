#include "search/FieldSearch.h"

#include "browse/ShowSearchResults.h"
#include "search/QueryProblem.h"
#include "search/SearchField.h"
#include "search/SearchQuery.h"

#include <QPointer>
#include <new>

namespace dk {

FieldSearch::FieldSearch(SearchHost& host, SearchField& field, QObject* parent)
    : QObject(parent), host_(host), field_(field) {}

FieldSearch::~FieldSearch() {
    engine_.Stop();
}

void FieldSearch::Typed(const QString& text) {
    field_.ShowProblem({});
    const OpenList& list = host_.List();
    if (text.trimmed().isEmpty() || !list.Root()) {
        Stop();
        return;
    }
    const std::string typed = list.Codec().Encode(text.toStdString());
    ParsedQuery parsed = ParseSearchQuery(typed, list.Codec().UpperTable());
    if (!parsed.Query) {
        QString problems;
        for (const QueryProblem& problem : parsed.Problems) {
            if (!problems.isEmpty())
                problems += "; ";
            problems += QString::fromStdString(
                QueryProblemText(host_.CommandTexts(), problem, list.Codec()));
        }
        field_.ShowProblem(problems);
        Stop();
        return;
    }
    // A search still running is dropped by the new one, which keeps the
    // memory its hits took for the hits to come. The hits come on a worker
    // thread; they are shown on this one, and only when no later search was
    // started meanwhile.
    QPointer<FieldSearch> self(this);
    latest_ =
        engine_.Start(host_.Lists().Documents(), std::move(*parsed.Query),
                      [self](std::uint64_t number, std::vector<ListNode*> hits, bool outOfMemory) {
                          QMetaObject::invokeMethod(
                              self.data(),
                              [self, number, found = std::move(hits), outOfMemory]() mutable {
                                  if (self)
                                      self->Show(number, std::move(found), outOfMemory);
                              },
                              Qt::QueuedConnection);
                      });
}

bool FieldSearch::Stop() {
    engine_.Stop();
    // Hits already on their way to this thread are read from lists that may
    // change now: they are dropped when they arrive.
    return std::exchange(latest_, 0) != 0;
}

void FieldSearch::SearchAgain() {
    Typed(field_.Text());
}

void FieldSearch::Show(std::uint64_t number, std::vector<ListNode*> hits, bool outOfMemory) {
    if (number != latest_)
        return;
    latest_ = 0;
    shown_ = number;
    // Part of the hits would read as all of them: none are shown.
    if (outOfMemory)
        field_.ShowProblem(
            QString::fromStdString(host_.CommandTexts().Note(note::ResultsTooLarge)));
    BrowseState& browse = host_.Browse();
    // This runs from the event loop, where nothing would catch a failure:
    // memory running out on the way is said beside the field instead.
    try {
        host_.ReplaceRows([&] {
            SearchState& search = browse.Search;
            browse.Shown.SearchMode = true;
            search.SearchResults = std::move(hits);
            search.ResultPaths.clear();
            search.SearchBase.clear();
            search.FieldPaths.Clear();
            search.FromField = true;
            ShowSearchResults(browse.Shown, search);
        });
    } catch (const std::bad_alloc&) {
        field_.ShowProblem(
            QString::fromStdString(host_.CommandTexts().Note(note::ResultsTooLarge)));
    }
    emit HitsShown();
}

} // namespace dk
