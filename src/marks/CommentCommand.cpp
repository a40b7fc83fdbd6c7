#include "marks/CommentCommand.h"

#include "marks/CommentDialog.h"
#include "marks/CommentRules.h"

#include <QDialog>

namespace dk {

void RunCommentCommand(CommentHost& host, CommentDialog& dialog) {
    WindowState& state = host.CommandState();
    const CommentSelection selection = CheckCommentSelection(state.Shown, host.SelectedRows());
    if (selection.Message >= 0)
        host.ShowMessage(selection.Message);
    if (selection.State != CommentSelection::Status::Ready)
        return;
    ListNode& entry = *selection.Entry;
    dialog.SetCommentText(host.DecodeText(entry.Record->Comment()));
    dialog.SetCommentTarget(host.DecodeText(state.Shown.Caption(selection.Row)));
    dialog.SetCommentKind(entry.Record->Kind());
    if (dialog.exec() == QDialog::Accepted) {
        ApplyComment(state, entry, dialog.CommentText().toStdString());
        host.ShowComment(selection.Row, dialog.CommentText());
    }
    dialog.SetCommentText({});
}

} // namespace dk
