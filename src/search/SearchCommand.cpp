/*
 * Runs the Find command: it reports an empty list, does nothing without a browse tree or when the
 * dialog is cancelled, and otherwise encodes the mask into the list's code page and searches under
 * the busy window. Only out-of-memory and too-long-paths results are reported.
 */
#include "search/SearchCommand.h"

#include "search/Search.h"
#include "search/SearchDialog.h"

#include <QDialog>

namespace dk {

void RunSearchCommand(SearchHost& host, SearchDialog& dialog) {
    OpenList& list = host.List();
    BrowseState& browse = host.Browse();
    if (!list.Root()) {
        host.ShowMessage(message::ListEmpty);
        return;
    }
    if (!browse.Tree.Root() || dialog.exec() != QDialog::Accepted)
        return;
    const std::string mask = list.Codec().Encode(dialog.SearchMask().toStdString());
    if (!MaskStartsSearch(mask))
        return;
    host.ShowBusyWindow(BusyOperation::Searching);
    Result<SearchCode> found;
    // The search runs inside ReplaceRows, so the model reset spans the whole search and `found` is
    // set before the busy window closes.
    host.ReplaceRows([&] { found = RunSearch(browse, list, mask); });
    host.CloseBusyWindow();
    // The window's limit on paths is the memory it will give them.
    if (found.Code == SearchCode::OutOfMemory || found.Code == SearchCode::PathsTooLong)
        host.ShowMessage(message::Error, " - " + QString::fromStdString(host.CommandTexts().Note(
                                                     note::ResultsTooLarge)));
}

} // namespace dk
