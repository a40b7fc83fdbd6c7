/*
 * Saves each open, changed list in turn under one progress sink and records one outcome per given
 * list. ChangedLists picks the same lists that the save loop touches, and
 * ChangedListsProgressTotal sizes the shared progress run over exactly those. Once one save
 * reports Cancelled, the later changed lists are skipped.
 */
#include "output/SaveChangedLists.h"

#include <new>

namespace dk {

std::vector<OpenList*> ChangedLists(std::span<OpenList* const> lists) {
    std::vector<OpenList*> changed;
    for (OpenList* list : lists)
        if (list->IsOpen() && list->Changed())
            changed.push_back(list);
    return changed;
}

std::int64_t ChangedListsProgressTotal(std::span<OpenList* const> lists) {
    std::int64_t total = 0;
    // A save steps once more than its total, for the root's record.
    for (const OpenList* list : ChangedLists(lists))
        total += SaveProgressTotal(list->Records()) + 1;
    return total;
}

std::vector<ListSaveOutcome> SaveChangedLists(std::span<OpenList* const> lists,
                                              ProgressSink* progress) {
    // Every outcome starts as NotAttempted, so a changed list skipped after a cancel needs nothing
    // assigned.
    std::vector<ListSaveOutcome> outcomes(lists.size());
    bool cancelled = false;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        OpenList& list = *lists[i];
        ListSaveOutcome& outcome = outcomes[i];
        if (!list.IsOpen() || !list.Changed()) {
            outcome.State = ListSaveState::Unchanged;
            continue;
        }
        if (cancelled || (progress && progress->CancelRequested()))
            continue; // NotAttempted
        SaveOptions options;
        options.Progress = progress;
        try {
            outcome.Outcome = list.Save(options);
        } catch (const std::bad_alloc&) {
            outcome.Outcome = Result<SaveCode>::Failed(SaveCode::OutOfMemory, "not enough memory");
        }
        switch (outcome.Outcome.Code) {
        case SaveCode::Done:
            outcome.State = ListSaveState::Saved;
            break;
        case SaveCode::Cancelled:
            outcome.State = ListSaveState::Cancelled;
            cancelled = true;
            break;
        default:
            outcome.State = ListSaveState::Failed;
            break;
        }
    }
    return outcomes;
}

} // namespace dk
