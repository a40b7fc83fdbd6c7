/*
 * Links the selection rules to the dialog. A check's message is shown whatever its state, and only
 * a Ready selection goes on. The dialog gets the entry's comment and caption, decoded for display,
 * and the code page of the list that holds the entry. An accepted text goes to the record through
 * ApplyComment and to the row through the host.
 */
#include "marks/CommentCommand.h"

#include "marks/CommentDialog.h"
#include "marks/CommentRules.h"

#include <QDialog>

namespace dk {

void RunCommentCommand(CommentHost& host, CommentDialog& dialog) {
    const ShownList& shown = host.Browse().Shown;
    const CommentSelection selection = CheckCommentSelection(shown, host.SelectedRows());
    if (selection.Message >= 0)
        host.ShowMessage(selection.Message);
    if (selection.State != CommentSelection::Status::Ready)
        return;
    ListNode& entry = *selection.Entry;
    dialog.SetCommentText(host.DecodeText(entry.Record->Comment()));
    dialog.SetCommentTarget(host.DecodeText(shown.Caption(selection.Row)));
    dialog.SetCommentKind(entry.Record->Kind());
    // In a catalogue the entry's own list takes the comment.
    OpenList* list = host.Lists().ListOf(entry);
    if (!list)
        return;
    dialog.SetCodec(&list->Codec());
    if (dialog.exec() == QDialog::Accepted) {
        ApplyComment(*list, entry, dialog.CommentText().toStdString());
        host.ShowComment(selection.Row, dialog.CommentText());
    }
    // The dialog outlives each run, so the borrowed codec and the exchange text are cleared after
    // every showing, accepted or not.
    dialog.SetCodec(nullptr);
    dialog.SetCommentText({});
}

} // namespace dk
