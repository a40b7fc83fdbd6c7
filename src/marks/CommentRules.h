#pragma once

#include "browse/ShownList.h"
#include "list/ListNode.h"
#include "list/OpenList.h"
#include "list/TextCodec.h"
#include "texts/LocaleTexts.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dk {

// A comment is one line in its record. Texts here are UTF-8, as the dialog
// gives them; record bytes only appear in ApplyComment.

// What the comment command makes of the selection before the dialog opens.
struct CommentSelection {
    enum class Status {
        Ready,           // one row with an entry: open the dialog for it
        NothingSelected, // message::SelectToComment
        SeveralSelected, // message::SeveralSelected
        NoEntry,         // ".." (or a row without an entry) alone: do nothing
    };
    Status State = Status::NothingSelected;
    std::int32_t Message = -1; // the MessageTexts entry to show, or -1
    std::size_t Row = 0;
    ListNode* Entry = nullptr;
};
CommentSelection CheckCommentSelection(const ShownList& shown,
                                       const std::vector<std::size_t>& selectedRows);

// The dialog's title in `language`: CaptionTexts entry 29 ("Enter comment "),
// then for a file entry 32 and for a folder entry 33, a blank and the row's
// caption. The first two are joined with nothing in between; the English
// entry 29 brings its own blank. Any other Kind gets entry 29 alone.
std::string CommentDialogTitle(const LocalItems& captions, std::string_view language, char kind,
                               std::string_view targetUtf8);

// The dialog's Apply: nothing when the text is empty (the dialog shows
// message::NoComment and ends cancelled); otherwise the text with its line
// breaks made blanks. A break (CR LF as on Windows, or a lone LF or CR as
// other systems type it) becomes one blank when text follows it and the
// character before it is not a blank; a break at the very end, or at the very
// start, just goes. The result may be empty (only breaks) or blank.
std::optional<std::string> AcceptCommentText(std::string_view typedUtf8);
std::string JoinCommentLines(std::string_view typedUtf8);

// How many bytes a comment may hold: the Comment field less its terminator.
inline constexpr std::size_t MaxCommentBytes = ListRecord::CommentSize - 1;

// Whether an accepted text fits the Comment field in the list's code page.
bool CommentFits(const TextCodec& codec, std::string_view acceptedUtf8);

// What a typed text takes of the Comment field: its characters in the code
// page, a line break (CR LF, LF or CR) one byte, as it becomes at most one
// blank. A typed text within MaxCommentBytes is thus always accepted whole.
std::size_t TypedCommentBytes(const TextCodec& codec, std::string_view typedUtf8);

// How many characters from the front of a typed text fit into `room` bytes,
// counted as TypedCommentBytes counts them; a CR LF is kept or dropped whole.
std::size_t TypedCharactersWithin(const TextCodec& codec, std::u32string_view typed,
                                  std::size_t room);

// Characters for a message, blank-separated: each as it is, or as U+XXXX when
// it shows nothing by itself (a control or format character, a blank). After
// `most` characters an ellipsis stands for the rest.
std::string NameCharacters(std::u32string_view characters, std::size_t most = SIZE_MAX);

// The interface's note that the list's code page cannot hold `unheld`, which
// it names (at most `most` of them), in the language of `texts`.
std::string UnheldCharactersNote(const LocaleTexts& texts, const TextCodec& codec,
                                 std::u32string_view unheld, std::size_t most = SIZE_MAX);

// The interface's note that a comment has reached MaxCommentBytes.
std::string CommentLimitNote(const LocaleTexts& texts, const TextCodec& codec);

// An accepted text as the bytes the Comment field holds: in the list's code
// page, "?" for a character it cannot hold, and no more than the 255 bytes
// before the field's terminator, cut between characters.
std::string CommentBytes(const TextCodec& codec, std::string_view acceptedUtf8);

// Stores an accepted text as the entry's comment; the list counts as changed
// (even when the comment is the same).
void ApplyComment(OpenList& list, ListNode& entry, std::string_view acceptedUtf8);

} // namespace dk
