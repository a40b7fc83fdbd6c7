#pragma once

#include "browse/CommandHost.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace dk {

class CommentDialog;

// What the comment command needs of its window beyond every command's share.
class CommentHost : public CommandHost {
public:
    virtual std::vector<std::size_t> SelectedRows() const = 0;
    // A record's bytes as the detail list shows them.
    virtual QString DecodeText(std::string_view bytes) const = 0;
    // Shows an accepted comment in its row at once.
    virtual void ShowComment(std::size_t row, const QString& text) = 0;
};

// The comment command: checks the selection, runs the comment dialog for the
// selected entry and writes the accepted text into its record and its row.
void RunCommentCommand(CommentHost& host, CommentDialog& dialog);

} // namespace dk
