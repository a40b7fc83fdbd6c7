#pragma once

#include "list/ListSaver.h"
#include "list/OpenList.h"
#include "list/ProgressSink.h"
#include "list/Result.h"

#include <cstdint>
#include <span>
#include <vector>

namespace dk {

// The lists whose marks or comments changed, in the order given: what the
// close question asks about.
std::vector<OpenList*> ChangedLists(std::span<OpenList* const> lists);

// The progress steps SaveChangedLists takes over all of `lists`.
std::int64_t ChangedListsProgressTotal(std::span<OpenList* const> lists);

enum class ListSaveState {
    Unchanged,    // nothing to save
    Saved,        //
    Cancelled,    // the user stopped its save: its file is as it was
    NotAttempted, // the user stopped before its turn
    Failed,       // Outcome says why; its file is as it was
};

struct ListSaveOutcome {
    ListSaveState State = ListSaveState::NotAttempted;
    Result<SaveCode> Outcome;
};

// Saves every changed list of `lists` in turn, as OpenList::Save saves one
// (a list file replaced since it was opened, or written over in place, is
// not overwritten: it fails with ListChanged or OriginalGone, for the window
// to ask about and save alone). One failure does not stop the others.
// `progress` runs over all of them (ChangedListsProgressTotal); its cancel
// stops the list being saved, which stays changed and as it was on disk, and
// no further list is saved; those saved before stay saved. One outcome per
// list, in the order given.
std::vector<ListSaveOutcome> SaveChangedLists(std::span<OpenList* const> lists,
                                              ProgressSink* progress = nullptr);

} // namespace dk
