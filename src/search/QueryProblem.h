#pragma once

#include "list/TextCodec.h"
#include "texts/LocaleTexts.h"

#include <string>

namespace dk {

// Why a word of a search query could not be read. A query with any of these
// runs no search: a filter left out would find more than was asked for.
enum class QueryProblemCode {
    NothingToFind,  // the query holds no word at all, only spaces
    UnknownFilter,  // colour:red: no filter of that name
    TakesNoValue,   // folder:x: folder:, file: and damaged: stand alone
    NotASize,       // size:>abc, size:, a count past 2^64 bytes
    NotADate,       // modified:2024-13, modified:2023-02-29
    BackwardRange,  // size:10M..1M: the range ends before it starts
    NotAnExtension, // ext:, ext:pdf;;jpg, ext:tar.gz (only the text after the last dot counts)
    NotAMark,       // mark:maybe
};

struct QueryProblem {
    QueryProblemCode Code;
    std::string Word; // as typed, list bytes; the whole text for NothingToFind
    bool operator==(const QueryProblem&) const = default;
};

// The problem in the interface language, naming the word (decoded with
// `codec`) and saying why it could not be read.
std::string QueryProblemText(const LocaleTexts& texts, const QueryProblem& problem,
                             const TextCodec& codec);

} // namespace dk
