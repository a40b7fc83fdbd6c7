/*
 * Turns typed search text into a SearchQuery and tests list records against it. ParseSearchQuery
 * splits the text at spaces and sends quoted and plain words to AddName and letter-colon words to
 * AddFilter. AddFilter reads sizes and dates through ReadComparison into inclusive ranges. Every
 * problem is collected with its word, and any problem withholds the query. MatchesRecord then
 * requires every stored test to hold, cheapest first, for either record type.
 */
#include "search/SearchQuery.h"

#include "list/ExtendedSize.h"
#include "search/ByteCount.h"

#include <limits>

namespace dk {
namespace {

// The top of every open-ended range: >=N runs to Most, and >N of a value already at Most admits
// nothing.
constexpr std::uint64_t Most = std::numeric_limits<std::uint64_t>::max();

// Only a space parts words: a tab, like any other byte, may be part of a name.
bool IsBlank(char c) {
    return c == ' ';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
char LowerLetter(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// Filter names and mark values are ASCII, typed in any letter case.
bool SameWord(std::string_view typed, std::string_view word) {
    // Only `typed` is folded, so `word` must be given in lower case: "Size" matches "size", but
    // SameWord(x, "Size") never holds.
    if (typed.size() != word.size())
        return false;
    for (std::size_t i = 0; i < typed.size(); ++i)
        if (LowerLetter(typed[i]) != word[i])
            return false;
    return true;
}

// The first and last value one operand stands for: a size stands for
// itself, a date for every day of the year, month or day written.
struct Span {
    std::uint64_t First;
    std::uint64_t Last;
};

// Bytes, or with K, M, G or T after the digits.
std::optional<Span> ReadSize(std::string_view text) {
    const std::optional<std::uint64_t> bytes = ParseByteCount(text);
    if (!bytes)
        return std::nullopt;
    return Span{*bytes, *bytes};
}

// Month must be 1 to 12, which both callers check before calling; the Gregorian leap rule makes
// 2000 leap and 1900 not.
unsigned DaysIn(unsigned month, unsigned year) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// From `least` to `most` digits at `at`, which moves past them.
std::optional<unsigned> ReadNumber(std::string_view text, std::size_t& at, std::size_t least,
                                   std::size_t most) {
    // Reading stops at a non-digit, at the end or after `most` digits, and `at` stays moved even
    // when too few were read. For example, in "20245" a four-digit year reads 2024 and leaves `at`
    // on the 5.
    unsigned value = 0;
    std::size_t digits = 0;
    for (; at < text.size() && IsDigit(text[at]) && digits < most; ++at, ++digits)
        value = value * 10 + static_cast<unsigned>(text[at] - '0');
    if (digits < least)
        return std::nullopt;
    return value;
}

// Days are compared as yyyymmdd.
std::uint64_t DayKey(unsigned year, unsigned month, unsigned day) {
    // Month and day stay below 100, so keys sort as dates do: 2024-03-15 gives 20240315.
    return std::uint64_t{year} * 10000 + month * 100 + day;
}

// YYYY, YYYY-MM or YYYY-MM-DD (month and day with one or two digits).
std::optional<Span> ReadDate(std::string_view text) {
    std::size_t at = 0;
    const std::optional<unsigned> year = ReadNumber(text, at, 4, 4);
    if (!year)
        return std::nullopt;
    // A year alone spans its whole year: "2024" gives 20240101 to 20241231.
    if (at == text.size())
        return Span{DayKey(*year, 1, 1), DayKey(*year, 12, 31)};
    if (text[at++] != '-')
        return std::nullopt;
    const std::optional<unsigned> month = ReadNumber(text, at, 1, 2);
    if (!month || *month < 1 || *month > 12)
        return std::nullopt;
    if (at == text.size())
        return Span{DayKey(*year, *month, 1), DayKey(*year, *month, DaysIn(*month, *year))};
    if (text[at++] != '-')
        return std::nullopt;
    const std::optional<unsigned> day = ReadNumber(text, at, 1, 2);
    // Only a day may end the text; any character after it fails the whole date.
    if (!day || *day < 1 || *day > DaysIn(*month, *year) || at != text.size())
        return std::nullopt;
    return Span{DayKey(*year, *month, *day), DayKey(*year, *month, *day)};
}

// The day a Modified text "dd.mm.yyyy hh:mm:ss" names, when it names one;
// the time of day is left unread, as no word asks for it.
std::optional<std::uint64_t> DayOf(std::string_view modified) {
    // Positions 2 and 5 must be dots, and a text longer than ten characters must have a space at
    // index 10; "15.03.2024 10:00:00" gives 20240315.
    if (modified.size() < 10 || (modified.size() > 10 && modified[10] != ' ') ||
        modified[2] != '.' || modified[5] != '.')
        return std::nullopt;
    std::size_t at = 0;
    const std::optional<unsigned> day = ReadNumber(modified, at, 2, 2);
    at = 3;
    const std::optional<unsigned> month = ReadNumber(modified, at, 2, 2);
    at = 6;
    const std::optional<unsigned> year = ReadNumber(modified, at, 4, 4);
    if (!day || !month || !year || *month < 1 || *month > 12 || *day < 1 ||
        *day > DaysIn(*month, *year))
        return std::nullopt;
    return DayKey(*year, *month, *day);
}

// The values `value` admits ("N", ">N", "<N", ">=N", "<=N", "A..B") as the
// first and last of them, each operand read by `read`; a Span with First
// past Last admits none.
template <class Read>
std::optional<QueryProblemCode> ReadComparison(std::string_view value, Read read,
                                               QueryProblemCode unreadable, Span& admitted) {
    const auto one = [&](std::size_t skip, auto make) -> std::optional<QueryProblemCode> {
        const std::optional<Span> operand = read(value.substr(skip));
        if (!operand)
            return unreadable;
        admitted = make(*operand);
        return std::nullopt;
    };
    // ">=" and "<=" are tested before ">" and "<", which would otherwise take the "=" as the start
    // of the operand.
    if (value.starts_with(">="))
        return one(2, [](Span s) { return Span{s.First, Most}; });
    if (value.starts_with("<="))
        return one(2, [](Span s) { return Span{0, s.Last}; });
    if (value.starts_with(">"))
        return one(1, [](Span s) { return s.Last == Most ? Span{1, 0} : Span{s.Last + 1, Most}; });
    if (value.starts_with("<"))
        return one(1, [](Span s) { return s.First == 0 ? Span{1, 0} : Span{0, s.First - 1}; });
    const std::size_t dots = value.find("..");
    if (dots == std::string_view::npos)
        return one(0, [](Span s) { return s; });
    // A range runs from the first value of its start to the last value of its end: "2023..2024-06"
    // admits 20230101 to 20240630.
    const std::optional<Span> from = read(value.substr(0, dots));
    const std::optional<Span> to = read(value.substr(dots + 2));
    if (!from || !to)
        return unreadable;
    // Ends that share a span are allowed: "2024-03..2024-03" admits all of March, as First is
    // compared with Last.
    if (from->First > to->Last)
        return QueryProblemCode::BackwardRange;
    admitted = {from->First, to->Last};
    return std::nullopt;
}

// Both record types give MatchesRecord the same ByteCount call; an empty result fails every size:
// word.
std::optional<std::uint64_t> ByteCount(const ListRecord& record) {
    return ExtendedToCount(record.SizeBytes());
}
std::optional<std::uint64_t> ByteCount(const NodeRecord& record) {
    return record.ByteCount();
}

} // namespace

SearchQuery SearchQuery::OfMask(std::string typedMask, const ByteTable& upper) {
    SearchQuery query(upper);
    query.AddName(typedMask);
    return query;
}

// Every name added becomes one more NameMask that a record's name must match.
void SearchQuery::AddName(std::string_view typed) {
    std::string mask(typed);
    NormaliseMask(mask);
    names_.emplace_back(mask, *upper_);
}

std::optional<QueryProblemCode> SearchQuery::AddFilter(std::string_view name,
                                                       std::string_view value) {
    // A filter that takes no value, so "folder:x" is a problem. Repeated words stack: "folder:
    // file:" stores both kinds, and no record fits both.
    const auto alone = [&](auto add) -> std::optional<QueryProblemCode> {
        if (!value.empty())
            return QueryProblemCode::TakesNoValue;
        add();
        return std::nullopt;
    };
    if (SameWord(name, "folder"))
        return alone([&] { kinds_.push_back(KindFolder); });
    if (SameWord(name, "file"))
        return alone([&] { kinds_.push_back(KindFile); });
    if (SameWord(name, "damaged"))
        return alone([&] { damaged_ = true; });
    if (SameWord(name, "size") || SameWord(name, "modified")) {
        const bool size = SameWord(name, "size");
        Span admitted{};
        const std::optional<QueryProblemCode> problem =
            size ? ReadComparison(value, ReadSize, QueryProblemCode::NotASize, admitted)
                 : ReadComparison(value, ReadDate, QueryProblemCode::NotADate, admitted);
        if (!problem)
            (size ? sizes_ : days_).push_back({admitted.First, admitted.Last});
        return problem;
    }
    if (SameWord(name, "mark")) {
        // Mark values are matched in any letter case; any other value makes the word a problem and
        // adds no mark.
        if (SameWord(value, "needed"))
            marks_.push_back(mark::Needed);
        else if (SameWord(value, "notneeded"))
            marks_.push_back(mark::NotNeeded);
        else if (SameWord(value, "none"))
            marks_.push_back(mark::None);
        else
            return QueryProblemCode::NotAMark;
        return std::nullopt;
    }
    if (SameWord(name, "ext")) {
        std::vector<std::string> listed;
        // Items are split at ';' and each may lose one leading dot. An empty item, or one with an
        // inner dot, fails the whole word, so "ext:pdf;;jpg" and "ext:.tar.gz" are problems.
        while (true) {
            const std::size_t semicolon = value.find(';');
            std::string_view one = value.substr(0, semicolon);
            if (one.starts_with('.'))
                one.remove_prefix(1);
            // Only the text after the last dot is an extension.
            if (one.empty() || one.find('.') != std::string_view::npos)
                return QueryProblemCode::NotAnExtension;
            std::string& folded = listed.emplace_back(one);
            for (char& c : folded)
                c = static_cast<char>((*upper_)[static_cast<unsigned char>(c)]);
            if (semicolon == std::string_view::npos)
                break;
            value.remove_prefix(semicolon + 1);
        }
        // One ext: word is one list of alternatives; separate ext: words must all fit.
        extensions_.push_back(std::move(listed));
        return std::nullopt;
    }
    return QueryProblemCode::UnknownFilter;
}

bool SearchQuery::ExtensionFits(std::string_view name,
                                const std::vector<std::string>& listed) const {
    // A name ending in a dot has an empty extension, which no listed item can equal, since each is
    // non-empty.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view extension = name.substr(dot + 1);
    for (const std::string& folded : listed) {
        if (folded.size() != extension.size())
            continue;
        std::size_t i = 0;
        while (i < extension.size() && (*upper_)[static_cast<unsigned char>(extension[i])] ==
                                           static_cast<unsigned char>(folded[i]))
            ++i;
        if (i == extension.size())
            return true;
    }
    return false;
}

// The cheap tests go first; a node's Modified is spelled out only when asked.
template <class Record> bool SearchQuery::MatchesRecord(const Record& record) const {
    // With no words stored, every loop is skipped and any record fits; ParseSearchQuery never
    // yields such a query, as text with no word is a problem.
    for (const char kind : kinds_)
        if (record.Kind() != kind)
            return false;
    for (const std::uint8_t value : marks_)
        if (record.Mark() != value)
            return false;
    if (damaged_ && !record.IsDamaged())
        return false;
    if (!sizes_.empty()) {
        const std::optional<std::uint64_t> bytes = ByteCount(record);
        if (!bytes)
            return false;
        for (const Range& range : sizes_)
            if (!range.Holds(*bytes))
                return false;
    }
    const std::string_view name = record.Name();
    for (const std::vector<std::string>& listed : extensions_)
        if (!ExtensionFits(name, listed))
            return false;
    for (const NameMask& mask : names_)
        if (!mask.Matches(name))
            return false;
    if (!days_.empty()) {
        const std::optional<std::uint64_t> day = DayOf(record.Modified());
        if (!day)
            return false;
        for (const Range& range : days_)
            if (!range.Holds(*day))
                return false;
    }
    return true;
}

bool SearchQuery::Matches(const NodeRecord& record) const {
    return MatchesRecord(record);
}

bool SearchQuery::Matches(const ListRecord& record) const {
    return MatchesRecord(record);
}

const NameMask* SearchQuery::OnlyName() const {
    // Any other test, even a second name mask, makes this null.
    const bool nameAlone = names_.size() == 1 && sizes_.empty() && days_.empty() &&
                           extensions_.empty() && kinds_.empty() && marks_.empty() && !damaged_;
    return nameAlone ? &names_.front() : nullptr;
}

ParsedQuery ParseSearchQuery(std::string_view typed, const ByteTable& upper) {
    ParsedQuery parsed;
    SearchQuery query(upper);
    const auto problem = [&](QueryProblemCode code, std::string_view word) {
        parsed.Problems.push_back({code, std::string(word)});
    };
    bool anyWord = false;
    std::size_t at = 0;
    while (true) {
        while (at < typed.size() && IsBlank(typed[at]))
            ++at;
        if (at == typed.size())
            break;
        anyWord = true;
        if (typed[at] == '"') {
            // A quote inside a quoted name stays, unless a blank follows it.
            std::size_t close = at + 1;
            // A quote closes the name only before a space or at the end, so the typed text "a"b" c
            // yields the name a"b and then the word c.
            while (close < typed.size() && !(typed[close] == '"' && (close + 1 == typed.size() ||
                                                                     IsBlank(typed[close + 1]))))
                ++close;
            // Without its closing quote the first is a character of the word,
            // so a lone " is looked for as the Find dialog looks for it.
            if (close < typed.size()) {
                query.AddName(typed.substr(at + 1, close - at - 1));
                // Skips the closing quote; the blank after it is skipped on the next pass.
                at = close + 1;
                continue;
            }
        }
        std::size_t end = at;
        while (end < typed.size() && !IsBlank(typed[end]))
            ++end;
        const std::string_view word = typed.substr(at, end - at);
        at = end;
        // The filter name is the run of ASCII letters at the word's start: "size:>1G" gives size,
        // while "*note:1" and "2024:x" start with no letter and stay name masks.
        std::size_t colon = 0;
        while (colon < word.size() && IsLetter(word[colon]))
            ++colon;
        // A word of letters only, or of letters followed by anything but a colon, is a name mask:
        // "notes" and "ab-c:1" both go to AddName.
        if (colon == 0 || colon == word.size() || word[colon] != ':') {
            query.AddName(word);
            continue;
        }
        // Parsing goes on after a problem, so every bad word is reported with its whole text, for
        // example "note:1" as UnknownFilter.
        if (const auto code = query.AddFilter(word.substr(0, colon), word.substr(colon + 1)))
            problem(*code, word);
    }
    if (!anyWord)
        problem(QueryProblemCode::NothingToFind, typed);
    if (parsed.Problems.empty())
        parsed.Query = std::move(query);
    return parsed;
}

} // namespace dk
