#include "NameSearchFuzz.h"

#include "FuzzOutcome.h"
#include "ListBuilder.h"
#include "SearchedOneByOne.h"
#include "list/ReadNode.h"
#include "list/TextCodec.h"
#include "search/NameMask.h"
#include "search/Search.h"
#include "search/SearchAsYouType.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dk::fuzz {
namespace {

// The input, a byte at a time; zeros once it runs out.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string Bytes(std::size_t count) {
        count = std::min(count, size_ - at_);
        std::string bytes(reinterpret_cast<const char*>(data_ + at_), count);
        at_ += count;
        return bytes;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Single-byte pages whose tables fold letters beyond ASCII, some of them to
// bytes that are letters of their own (KOI8-R), and UTF-8, which folds ASCII
// alone; then the table used when no code page is known.
const char* const CodePages[] = {"WINDOWS-1251", "CP866", "KOI8-R",
                                 "WINDOWS-1252", "UTF-8", "ISO-8859-5"};
constexpr std::size_t TableChoices = std::size(CodePages) + 1;

const ByteTable& UpperTable(std::size_t choice) {
    static const auto codecs = [] {
        std::vector<std::unique_ptr<TextCodec>> made;
        for (const char* page : CodePages)
            made.push_back(TextCodec::Create(page));
        return made;
    }();
    if (choice < codecs.size() && codecs[choice])
        return codecs[choice]->UpperTable();
    return AsciiUpperTable();
}

// Words the filter queries are made of, each of which parses.
const char* const Filters[] = {"folder:",    "file:",     "size:>1K", "size:<=100",
                               "ext:txt;.A", "mark:none", "damaged:", "modified:2024"};

constexpr std::size_t MaxMask = 40;
constexpr std::size_t MaxName = 300;
constexpr std::size_t MaxNames = 64;

std::string Folded(std::string_view text, const ByteTable& upper) {
    std::string folded(text);
    for (char& c : folded)
        c = static_cast<char>(upper[static_cast<unsigned char>(c)]);
    return folded;
}

// What a normalised mask is meant to find: the folded mask anywhere in the
// folded name; an empty mask nothing.
bool Fits(std::string_view name, std::string_view mask, const ByteTable& upper) {
    return !mask.empty() && Folded(name, upper).find(Folded(mask, upper)) != std::string::npos;
}

struct Entry {
    std::string bytes;     // as the input has them, zeros and all
    std::uint8_t shape;    // kind, place in the tree, size and attributes
    std::string_view name; // what a list's Name field keeps of them
};

// The names tested where nothing follows them in memory, so the sanitizer
// stops any read past the end.
std::string CheckNames(const std::vector<Entry>& entries, const std::string& mask,
                       const ByteTable& upper) {
    const NameMask tested(mask, upper);
    for (const Entry& entry : entries) {
        const std::size_t length = entry.bytes.size();
        const std::unique_ptr<char[]> alone(new char[length]);
        std::memcpy(alone.get(), entry.bytes.data(), length);
        const std::string_view name(alone.get(), length);
        const bool expected = Fits(name, mask, upper);
        if (tested.Matches(name) != expected)
            return "the mask " + Hex(mask) + (expected ? " misses " : " finds ") + Hex(name);
        if (NameMatches(name, mask, upper) != expected)
            return "NameMatches of " + Hex(mask) + " and " + Hex(name) + " is not NameMask's";
    }
    return {};
}

// The list of the entries, each below one on the path to the entry before
// it, so the records' order is the order of the entries. The Name field
// holds the entry's first 256 bytes: what follows a zero among them is
// left over, as the producing program leaves it.
std::unique_ptr<ListDocument> BuildList(const std::vector<Entry>& entries, bool flat,
                                        std::string& finding) {
    mkdk::ListBuilder builder;
    std::vector<mkdk::ListBuilder::Id> path{builder.Root()};
    for (const Entry& entry : entries) {
        const std::uint8_t shape = entry.shape;
        static constexpr char Kinds[] = {KindFolder, KindFile, 'X'};
        const char kind = Kinds[(shape + (flat ? 1 : 0)) % 3];
        const std::size_t depth = flat ? 0 : (shape / 3) % path.size();
        const auto id = builder.Add(path[depth], kind, "");
        path.resize(depth + 1);
        path.push_back(id);
        ListRecord& record = builder.Record(id);
        std::memcpy(record.Raw.data() + ListRecord::NameOffset, entry.bytes.data(),
                    std::min(entry.bytes.size(), ListRecord::NameSize));
        record.SetAttributes(shape & 0x80);
        builder.Size(id, shape * 37u);
    }
    const std::vector<std::uint8_t> data = builder.Data();
    std::unique_ptr<ListDocument> document;
    const Result<ReadCode> read = ReadNode(data, nullptr, document);
    if (read.Code != ReadCode::Done || !document || document->NodeCount() != entries.size() + 1)
        finding = "a list of " + std::to_string(entries.size()) + " names does not load whole";
    return document;
}

using Hits = SearchAsYouType::Hits;

Hits Answer(SearchAsYouType& engine, const std::vector<ListDocument*>& lists,
            const SearchQuery& query, bool& outOfMemory) {
    std::promise<std::pair<Hits, bool>> answered;
    auto answer = answered.get_future();
    // Searches run one at a time here, each answered before the next starts:
    // every answer is the one awaited.
    engine.Start(lists, query, [&](std::uint64_t, Hits hits, bool lacking) {
        answered.set_value({std::move(hits), lacking});
    });
    auto [hits, lacking] = answer.get();
    outOfMemory = lacking;
    return hits;
}

// Each engine's answer to `query` is `expected`.
std::string CheckEngines(const std::vector<ListDocument*>& lists, const SearchQuery& query,
                         const Hits& expected, const std::string& typed) {
    static SearchAsYouType one(1), two(2);
    for (SearchAsYouType* engine : {&one, &two}) {
        bool outOfMemory = false;
        const Hits hits = Answer(*engine, lists, query, outOfMemory);
        const std::string where =
            " for " + Hex(typed) + " on " + (engine == &one ? "one worker" : "two workers");
        if (outOfMemory)
            return "out of memory" + where;
        if (hits == expected)
            continue;
        std::size_t at = 0;
        while (at < hits.size() && at < expected.size() && hits[at] == expected[at])
            ++at;
        if (at == expected.size())
            return "a hit too many" + where + ": " + Hex(hits[at]->Record->Name());
        return "hit " + std::to_string(at) + where + " should be " +
               Hex(expected[at]->Record->Name()) +
               (at < hits.size() ? " but is " + Hex(hits[at]->Record->Name()) : "");
    }
    return {};
}

// A mask written into a query as a word of its own, when it can be.
std::optional<std::string> QuotedMask(const std::string& mask) {
    if (mask.empty() || mask.find_first_of(" \"") != std::string::npos)
        return std::nullopt;
    return '"' + mask + '"';
}

} // namespace

// The input: a byte that picks the upper-case table; a byte that gives the
// mask's length (up to 40), then the mask; a byte that picks two filter
// words and whether the mask joins them; then names, each a shape byte, two
// bytes of length (up to 300) and the name.
FuzzOutcome FuzzNameSearch(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    const ByteTable& upper = UpperTable(in.Byte() % TableChoices);
    const std::string typedMask = in.Bytes(in.Byte() % (MaxMask + 1));
    const std::uint8_t filters = in.Byte();
    std::vector<Entry> entries;
    while (in.More() && entries.size() < MaxNames) {
        const std::uint8_t shape = in.Byte();
        const std::size_t low = in.Byte();
        const std::size_t length = (low | std::size_t{in.Byte()} << 8) % (MaxName + 1);
        entries.push_back({in.Bytes(length), shape, {}});
    }
    for (Entry& entry : entries) {
        const std::string_view field =
            std::string_view(entry.bytes).substr(0, ListRecord::NameSize);
        entry.name = field.substr(0, field.find('\0'));
    }

    std::string mask = typedMask;
    NormaliseMask(mask);
    FuzzOutcome outcome{true, CheckNames(entries, mask, upper)};
    if (!outcome.Finding.empty())
        return outcome;

    // One list as a tree, an empty one, the same names flat and of other
    // kinds; two lists of names keep both workers busy.
    std::vector<std::unique_ptr<ListDocument>> owned;
    owned.push_back(BuildList(entries, false, outcome.Finding));
    owned.push_back(BuildList({}, false, outcome.Finding));
    owned.push_back(BuildList(entries, true, outcome.Finding));
    if (!outcome.Finding.empty())
        return outcome;
    std::vector<ListDocument*> lists;
    for (const auto& list : owned)
        lists.push_back(list.get());

    // The mask query tests the names alone; what it finds is read off the
    // entries, not the loaded names.
    const SearchQuery byMask = SearchQuery::OfMask(typedMask, upper);
    if (!byMask.OnlyName())
        return {true, "the mask " + Hex(typedMask) + " is not a search of names alone"};
    Hits folders, others;
    for (ListDocument* list : lists)
        for (std::size_t i = 0; i + 1 < list->NodeCount(); ++i) {
            ListNode& node = list->Node(i + 1);
            if (Fits(entries[i].name, mask, upper))
                (node.Record->IsFolder() ? folders : others).push_back(&node);
        }
    folders.insert(folders.end(), others.begin(), others.end());
    const std::optional<Hits> collected = test::SearchedOneByOne(lists, byMask);
    if (!collected || *collected != folders)
        return {true, "CollectMatches of the mask " + Hex(typedMask) + " finds other names"};
    outcome.Finding = CheckEngines(lists, byMask, folders, typedMask);

    const std::optional<std::string> quoted = QuotedMask(typedMask);
    for (const std::string_view filter : {Filters[filters & 7], Filters[(filters >> 3) & 7]}) {
        if (!outcome.Finding.empty())
            break;
        std::string typed(filter);
        if ((filters & 0x40) && quoted)
            typed += ' ' + *quoted;
        ParsedQuery parsed = ParseSearchQuery(typed, upper);
        if (!parsed.Query)
            return {true, "the query " + Hex(typed) + " is refused"};
        const std::optional<Hits> expected = test::SearchedOneByOne(lists, *parsed.Query);
        if (!expected)
            return {true, "CollectMatches stops for " + Hex(typed)};
        outcome.Finding = CheckEngines(lists, *parsed.Query, *expected, typed);
    }
    return outcome;
}

} // namespace dk::fuzz
