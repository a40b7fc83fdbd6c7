#pragma once

#include "list/ListRecord.h"
#include "list/NodeRecord.h"
#include "search/NameMask.h"
#include "search/QueryProblem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dk {

struct ParsedQuery;

// What a search looks for: words separated by spaces, every one of which an
// entry must satisfy.
//
//   size:>1G  size:<10K  size:>=N  size:<=N  size:N  size:10M..100M
//       the Size field as a whole byte count; N in bytes or with K, M, G, T
//       (powers of 1024, any letter case); a range holds both ends. A size
//       that is no whole byte count fits no size: word. For a folder the
//       size is whatever its record holds.
//   modified:2024  modified:2024-03  modified:2024-03-15  (that year, month, day)
//   modified:>2024-03  <2024  >=2024-03-15  <=2023  modified:2023..2024-06
//       the day of the Modified field "dd.mm.yyyy hh:mm:ss"; after, before
//       and ranges go by the whole year, month or day written, so >2024-03
//       starts in April and 2023..2024-06 ends with June. An empty or
//       unreadable time fits no modified: word.
//   ext:pdf;jpg
//       the text after the Name's last dot is one of these (a leading dot on
//       each is allowed), letter case disregarded as by the name mask; a
//       folder fits too when so named. A name without a dot has none.
//   folder:  file:        only folders (Kind 'D'), only files (Kind 'F')
//   mark:needed  mark:notneeded  mark:none
//   damaged:              Attributes bit 0x80 set
//   any other word        a name mask, exactly as the Find dialog's: its
//                         first "*" goes, the rest is looked for in the Name
//
// Words are parted by spaces. A word is a filter when it starts with
// letters and a colon; filter names and marks may be typed in any letter
// case, and an unknown filter is a problem, never a name. A name mask
// holding such a colon, or a space, goes in double quotes ("note:1",
// "scan 01"): a word that starts with a quote runs to the next quote that
// stands before a space or at the end, and is always a name mask; a quote
// with no such closing one is a character like any other. A name mask may
// also start with "*", which goes as always: *note:1 looks for "note:1".
// Windows names hold neither a colon nor a quote, so lists of Windows disks
// need neither way out.
//
// The text is list bytes; its syntax is ASCII, as every code page a list
// uses keeps it.
class SearchQuery {
public:
    // The Find dialog's search: the whole mask as typed, blanks and colons
    // included, is one name mask (less its first "*").
    static SearchQuery OfMask(std::string typedMask, const ByteTable& upper);

    // Whether the entry fits every word. Both forms answer alike for the
    // same record.
    bool Matches(const NodeRecord& record) const;
    bool Matches(const ListRecord& record) const;

    // The query's one name mask when it asks nothing else, which is what
    // most searches typed on the fly are: a search of millions of records
    // can then test the names alone. Matches answers the same.
    const NameMask* OnlyName() const;

private:
    friend ParsedQuery ParseSearchQuery(std::string_view typed, const ByteTable& upper);

    // Inclusive; a range with Low above High holds nothing.
    struct Range {
        std::uint64_t Low;
        std::uint64_t High;
        bool Holds(std::uint64_t value) const { return Low <= value && value <= High; }
    };

    explicit SearchQuery(const ByteTable& upper) : upper_(&upper) {}
    void AddName(std::string_view typed);
    // The filter `name:value`, or why it cannot be read.
    std::optional<QueryProblemCode> AddFilter(std::string_view name, std::string_view value);
    template <class Record> bool MatchesRecord(const Record& record) const;
    bool ExtensionFits(std::string_view name, const std::vector<std::string>& listed) const;

    const ByteTable* upper_;
    std::vector<NameMask> names_;
    std::vector<Range> sizes_;
    std::vector<Range> days_;                          // yyyymmdd
    std::vector<std::vector<std::string>> extensions_; // folded
    std::vector<char> kinds_;
    std::vector<std::uint8_t> marks_;
    bool damaged_ = false;
};

// A query read from text as typed, or why it could not be: the problems in
// the order of their words, and then no query.
struct ParsedQuery {
    std::optional<SearchQuery> Query;
    std::vector<QueryProblem> Problems;
};

// Reads `typed` (list bytes); `upper` is the code page's upper-case table
// and must outlive the query.
ParsedQuery ParseSearchQuery(std::string_view typed, const ByteTable& upper);

} // namespace dk
