#pragma once

namespace dk {

class CommandHost;
class TCommentForm;

// The comment command: checks the selection, runs the comment dialog for the
// selected entry and writes the accepted text into its record and its row.
void RunCommentCommand(CommandHost& host, TCommentForm& dialog);

} // namespace dk
