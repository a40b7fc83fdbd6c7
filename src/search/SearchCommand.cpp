#include "search/SearchCommand.h"

#include "search/Search.h"
#include "search/SearchDialog.h"

#include <QDialog>

namespace dk {

void RunSearchCommand(SearchHost& host, SearchDialog& dialog) {
    WindowState& state = host.CommandState();
    if (!state.Root()) {
        host.ShowMessage(message::ListEmpty);
        return;
    }
    if (!state.Tree.Root() || dialog.exec() != QDialog::Accepted)
        return;
    const std::string mask = state.Codec->Encode(dialog.SearchMask().toStdString());
    if (!MaskStartsSearch(mask))
        return;
    host.ShowBusyWindow(BusyOperation::Searching);
    SearchOutcome outcome = SearchOutcome::Shown;
    host.ReplaceRows([&] { outcome = RunSearch(state, mask); });
    host.CloseBusyWindow();
    if (outcome == SearchOutcome::OutOfMemory)
        host.ShowMessage(message::Error,
                         " - " + QString(IsLanguage(currentLanguage, "ENG")
                                             ? "the results do not fit in memory"
                                             : "результаты не помещаются в памяти"));
}

} // namespace dk
