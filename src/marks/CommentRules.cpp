/*
 * Keeps the comment rules apart from the widgets: the selection check, the title, joining typed
 * lines into one, the byte counts that bound what the dialog lets through, the notes that name
 * characters and the limit, and the conversion to record bytes. Texts are counted in UTF-8 through
 * the list's TextCodec. Wherever a cut must fall between characters, each character is encoded on
 * its own.
 */
#include "marks/CommentRules.h"

#include <algorithm>
#include <cstdio>
#include <locale.h>
#include <wctype.h>

namespace dk {
namespace {

bool IsBreak(char32_t c) {
    return c == U'\r' || c == U'\n';
}

// A note's %1 and %2 filled in one pass, so a filled-in text is never read
// as a placeholder.
std::string FillIn(std::string_view note, std::string_view first, std::string_view second) {
    // Placeholders are replaced while copying, so a %1 inside the first text is not expanded
    // again. A % that is not followed by 1 or 2 is copied as it is, and so is a trailing %.
    std::string filled;
    for (std::size_t i = 0; i < note.size(); ++i) {
        if (note[i] == '%' && i + 1 < note.size() && (note[i + 1] == '1' || note[i + 1] == '2')) {
            filled += note[i + 1] == '1' ? first : second;
            ++i;
        } else {
            filled += note[i];
        }
    }
    return filled;
}

// Whether a character leaves a mark on its own; the rest are named by number.
// C.UTF-8 knows every script's characters, whatever the user's locale is, but
// counts blanks of other widths, joiners, direction marks and combining marks
// as graphic too.
bool Shows(char32_t c) {
    // These code points are ruled out before the locale is asked, because C.UTF-8 would call them
    // graphic even though they print nothing visible.
    const bool blankOrFormat = c == 0xA0 || c == 0xAD || c == 0x1680 || c == 0x180E ||
                               (c >= 0x0300 && c <= 0x036F) || (c >= 0x2000 && c <= 0x200F) ||
                               (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) ||
                               c == 0x3000 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF ||
                               (c >= 0xE0000 && c <= 0xE01EF);
    if (blankOrFormat)
        return false;
    // The locale is made on the first call and kept from then on. Where C.UTF-8 cannot be made,
    // only printable ASCII other than the space counts as showing.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (unicode)
        return iswgraph_l(static_cast<wint_t>(c), unicode) != 0;
    return c > U' ' && c < 0x7F;
}

} // namespace

CommentSelection CheckCommentSelection(const ShownList& shown,
                                       const std::vector<std::size_t>& selectedRows) {
    CommentSelection result;
    if (selectedRows.empty()) {
        result.State = CommentSelection::Status::NothingSelected;
        result.Message = message::SelectToComment;
        return result;
    }
    const std::size_t first = selectedRows.front();
    // Rows count as several only when some row differs from the first, so the same row listed
    // twice is still one selection.
    const bool several = std::any_of(selectedRows.begin(), selectedRows.end(),
                                     [first](std::size_t row) { return row != first; });
    if (several) {
        result.State = CommentSelection::Status::SeveralSelected;
        result.Message = message::SeveralSelected;
        return result;
    }
    result.Row = first;
    // A row without an entry gives NoEntry with Message left at -1, so the command returns and
    // shows nothing.
    result.Entry = shown.EntryAt(first);
    result.State =
        result.Entry ? CommentSelection::Status::Ready : CommentSelection::Status::NoEntry;
    return result;
}

std::string CommentDialogTitle(const LocalItems& captions, std::string_view language, char kind,
                               std::string_view targetUtf8) {
    std::string title = LocalText(captions, caption::CommentTitle, language);
    if (kind == KindFile || kind == KindFolder) {
        title += LocalText(captions,
                           kind == KindFile ? caption::CommentForFile : caption::CommentForFolder,
                           language);
        title += ' ';
        title += targetUtf8;
    }
    return title;
}

std::string JoinCommentLines(std::string_view typedUtf8) {
    std::string joined;
    joined.reserve(typedUtf8.size());
    for (std::size_t i = 0; i < typedUtf8.size();) {
        const char c = typedUtf8[i];
        if (c != '\r' && c != '\n') {
            joined += c;
            ++i;
            continue;
        }
        // A CR followed by LF is one break, and a lone CR or LF is one too. Example: "a\r\n\r\nb"
        // gives "a " after the first break; the second break adds nothing because the last
        // character is already a blank; then b gives "a b".
        i += (c == '\r' && i + 1 < typedUtf8.size() && typedUtf8[i + 1] == '\n') ? 2 : 1;
        // Whatever follows, even another break, counts as text after this one:
        // a break between two breaks still leaves its blank.
        const bool textFollows = i < typedUtf8.size();
        if (textFollows && !joined.empty() && joined.back() != ' ')
            joined += ' ';
    }
    return joined;
}

std::optional<std::string> AcceptCommentText(std::string_view typedUtf8) {
    if (typedUtf8.empty())
        return std::nullopt;
    return JoinCommentLines(typedUtf8);
}

bool CommentFits(const TextCodec& codec, std::string_view acceptedUtf8) {
    return codec.Encode(acceptedUtf8).size() <= MaxCommentBytes;
}

std::size_t TypedCommentBytes(const TextCodec& codec, std::string_view typedUtf8) {
    // Each CR LF is first cut down to its LF, and then every CR or LF left becomes a blank. A
    // break therefore costs one byte, and the count is never below what JoinCommentLines produces.
    // Example: "a\r\nb" becomes "a b", which is 3 bytes in a one-byte code page.
    std::string joined(typedUtf8);
    for (std::size_t at = 0; (at = joined.find("\r\n", at)) != std::string::npos;)
        joined.erase(at, 1);
    std::replace_if(
        joined.begin(), joined.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return codec.Encode(joined).size();
}

std::size_t TypedCharactersWithin(const TextCodec& codec, std::u32string_view typed,
                                  std::size_t room) {
    std::size_t used = 0;
    std::size_t kept = 0;
    std::string one;
    while (kept < typed.size()) {
        const char32_t c = typed[kept];
        std::size_t size = 1;
        std::size_t length = 1;
        // A break is charged one byte without being encoded. Example with one byte per letter and
        // room 3: in "ab\r\nc", a and b take 2 bytes and the CR LF takes 1 more, counted as 2
        // characters; c no longer fits, so 4 is returned.
        if (IsBreak(c)) {
            length = (c == U'\r' && kept + 1 < typed.size() && typed[kept + 1] == U'\n') ? 2 : 1;
        } else {
            one.clear();
            AppendUtf8(one, c);
            size = codec.Encode(one).size();
        }
        if (used + size > room)
            break;
        used += size;
        kept += length;
    }
    return kept;
}

std::string NameCharacters(std::u32string_view characters, std::size_t most) {
    std::string named;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (i > 0)
            named += ' ';
        // The ellipsis takes the place of character number `most`, after its blank. With most 2,
        // "abc" is named "a b …".
        if (i == most) {
            named += "\u2026";
            break;
        }
        const char32_t c = characters[i];
        if (Shows(c)) {
            AppendUtf8(named, c);
        } else {
            char number[16];
            // The number has at least four hex digits and more past U+FFFF; 16 bytes hold any
            // 32-bit value.
            std::snprintf(number, sizeof(number), "U+%04X", static_cast<unsigned>(c));
            named += number;
        }
    }
    return named;
}

std::string UnheldCharactersNote(const LocaleTexts& texts, const TextCodec& codec,
                                 std::u32string_view unheld, std::size_t most) {
    // The code page's name fills %1 and the named characters fill %2. In CommentLimitNote, %1 is
    // the byte limit instead.
    return FillIn(texts.Note(note::CommentUnheld), codec.Name(), NameCharacters(unheld, most));
}

std::string CommentLimitNote(const LocaleTexts& texts, const TextCodec& codec) {
    return FillIn(texts.Note(note::CommentLimitReached), std::to_string(MaxCommentBytes),
                  codec.Name());
}

std::string CommentBytes(const TextCodec& codec, std::string_view acceptedUtf8) {
    constexpr std::size_t limit = MaxCommentBytes;
    std::string bytes = codec.Encode(acceptedUtf8);
    if (bytes.size() <= limit)
        return bytes;
    // In a code page of one byte per character any cut is between characters;
    // otherwise take whole characters while they fit.
    const std::u32string characters = Utf8ToCodePoints(acceptedUtf8);
    // Equal counts mean that every character took one byte, so a plain resize keeps whole
    // characters. Otherwise characters are added one by one, and the loop stops at the first one
    // that would pass the limit.
    if (bytes.size() == characters.size()) {
        bytes.resize(limit);
        return bytes;
    }
    std::string cut;
    std::string one;
    for (const char32_t c : characters) {
        one.clear();
        AppendUtf8(one, c);
        const std::string encoded = codec.Encode(one);
        if (cut.size() + encoded.size() > limit)
            break;
        cut += encoded;
    }
    return cut;
}

void ApplyComment(OpenList& list, ListNode& entry, std::string_view acceptedUtf8) {
    entry.Record->SetComment(CommentBytes(list.Codec(), acceptedUtf8));
    list.SetChanged();
}

} // namespace dk
