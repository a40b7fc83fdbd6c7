#include "cli/Commands.h"

#include "marks/CommentRules.h"

namespace dk::cli {

int RunComment(CliSession& session, const Arguments& args) {
    if (args.size() != 3)
        return session.Fail("usage: dklist comment LIST PATH TEXT");
    if (!session.Open(args[0]))
        return 1;
    ListNode* entry = session.Resolve(args[1]);
    // The root is no row of any listing.
    if (!entry || entry == session.List.Root())
        return session.Fail("no entry " + args[1] + " in " + args[0]);
    const std::optional<std::string> accepted = AcceptCommentText(args[2]);
    if (!accepted)
        return session.Fail(session.Texts.Message(message::NoComment));
    // Stored as "?", such characters would be lost unseen.
    const std::u32string unheld = session.List.Codec().Unheld(*accepted);
    if (!unheld.empty())
        return session.Fail(
            "comment: " + UnheldCharactersNote(session.Texts, session.List.Codec(), unheld) +
            "; nothing was changed");
    // Cut without a word, the end of the comment would be lost unseen.
    if (!CommentFits(session.List.Codec(), *accepted))
        return session.Fail("comment: a comment holds at most " + std::to_string(MaxCommentBytes) +
                            " bytes in " + session.List.Codec().Name() + "; nothing was changed");
    ApplyComment(session.List, *entry, *accepted);

    return session.Save();
}

} // namespace dk::cli
