#include "search/SearchCommand.h"

#include "browse/CommandHost.h"
#include "browse/ListViewModel.h"
#include "search/Search.h"
#include "search/SearchDialog.h"

#include <QDialog>

namespace dk {

void RunSearchCommand(CommandHost& host, SearchDialog& dialog, QObject* sender) {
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
    host.SetOperationSender(sender);
    host.ShowBusyWindow();
    const SearchOutcome outcome = RunSearch(state, mask);
    host.CloseBusyWindow();
    host.ListModel().RowsReplaced();
    if (outcome == SearchOutcome::OutOfMemory)
        host.ShowMessage(message::Error,
                         " - " + QString(IsLanguage(currentLanguage, "ENG")
                                             ? "the results do not fit in memory"
                                             : "результаты не помещаются в памяти"));
}

} // namespace dk
