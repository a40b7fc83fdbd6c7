/*
 * Turns a query problem into the note shown beside the search field: NoteOf picks the note for the
 * code, then QueryProblemText puts the decoded word in place of the note's first "%1".
 */
#include "search/QueryProblem.h"

#include <string_view>

namespace dk {
namespace {

// NotAMark breaks out to the final return, so it and any value no case names get the NotAMark
// note.
std::int32_t NoteOf(QueryProblemCode code) {
    switch (code) {
    case QueryProblemCode::NothingToFind:
        return note::QueryNothingToFind;
    case QueryProblemCode::UnknownFilter:
        return note::QueryUnknownFilter;
    case QueryProblemCode::TakesNoValue:
        return note::QueryTakesNoValue;
    case QueryProblemCode::NotASize:
        return note::QueryNotASize;
    case QueryProblemCode::NotADate:
        return note::QueryNotADate;
    case QueryProblemCode::BackwardRange:
        return note::QueryBackwardRange;
    case QueryProblemCode::NotAnExtension:
        return note::QueryNotAnExtension;
    case QueryProblemCode::NotAMark:
        break;
    }
    return note::QueryNotAMark;
}

} // namespace

std::string QueryProblemText(const LocaleTexts& texts, const QueryProblem& problem,
                             const TextCodec& codec) {
    const std::string note = texts.Note(NoteOf(problem.Code));
    const std::size_t at = note.find("%1");
    // A note without "%1" is shown as it stands, naming no word.
    if (at == std::string::npos)
        return note;
    // Put in once, so a word that itself holds "%1" is shown as typed.
    return note.substr(0, at) + codec.Decode(problem.Word) + note.substr(at + 2);
}

} // namespace dk
