#include "MarksFuzz.h"
#include "FuzzWorkspace.h"
#include "InputParts.h"

#include "list/RecordWalk.h"
#include "marks/CommentRules.h"
#include "marks/Marks.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace dk::fuzz {
namespace {

// A byte at a time from the script; zeros once it runs out.
class Script {
public:
    explicit Script(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool More() const { return at_ < bytes_.size(); }
    std::uint8_t Next() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

const char* const Codecs[] = {DefaultEncoding, "UTF-8", "SHIFT_JIS"};

// What the input's list goes through when the input brings no script.
constexpr std::uint8_t DefaultScript[] = {
    0,                                                // Windows-1251
    0, 1, 1, 2,                                       // Needed on 1 and 2
    3, 1, 0, 4, 'n', 'o', 't', 'e',                   // a comment on 1
    1, 0, 3,                                          // Not needed on 3
    2, 1, 2, 4,                                       // Clear on 2 and 4
    7, 3, 0, 8, 'a', 13,  10,  'b', 10, 13, 'c', ' ', // a typed comment on 3
};

// What each command does to one entry, by the mark the entry has when its
// turn comes (None, Needed, Not needed, any other): a folder gives the new
// mark to its whole subtree, a file to itself, moving the counters above it
// by Delta as the producing program does.
struct Rule {
    bool Acts = false;
    std::uint8_t Mark = mark::None;
    std::int32_t Delta = 0;
};
constexpr Rule Skip{};
constexpr Rule FolderRules[3][4] = {
    {{true, mark::Needed}, {true, mark::None}, {true, mark::Needed}, {true, mark::Needed}},
    {{true, mark::NotNeeded}, {true, mark::NotNeeded}, {true, mark::None}, {true, mark::None}},
    {Skip, {true, mark::None}, {true, mark::None}, {true, mark::None}},
};
constexpr Rule FileRules[3][4] = {
    {{true, mark::Needed, 1}, {true, mark::None, -1}, {true, mark::Needed, 0}, Skip},
    {{true, mark::NotNeeded, 1}, {true, mark::NotNeeded, -1}, {true, mark::None, 0}, Skip},
    {{true, mark::None, -1},
     {true, mark::None, -1},
     {true, mark::None, -1},
     {true, mark::None, -1}},
};

Rule RuleFor(MarkCommand command, const NodeRecord& record, std::uint8_t before) {
    const auto row = static_cast<std::size_t>(command);
    const std::size_t column = before < 3 ? before : 3;
    return record.IsFolder() ? FolderRules[row][column] : FileRules[row][column];
}

// Marks, counters and comments as the steps should leave them, kept by node
// index.
struct Expected {
    std::vector<std::uint8_t> Marks;
    std::vector<std::uint32_t> Counters;
    std::vector<std::optional<std::string>> Comments; // bytes set, none when never set
    std::vector<std::uint32_t> Positions;             // in the list data as read

    explicit Expected(const ListDocument& document) {
        for (std::size_t i = 0; i < document.NodeCount(); ++i) {
            Positions.push_back(document.Node(i).Record.Position());
            Marks.push_back(document.Node(i).Record->Mark());
            Counters.push_back(static_cast<std::uint32_t>(document.Node(i).Record->MarkedBelow()));
        }
        Comments.resize(document.NodeCount());
    }

    // The counters of the ancestors up to the first without a name, each
    // walked to on its own.
    void AddAbove(const ListDocument& document, const ListNode& node, std::uint32_t amount) {
        for (const ListNode* above = node.Parent; above && !above->Record->Name().empty();
             above = above->Parent)
            Counters[document.IndexOf(*above)] += amount;
    }

    void Step(const ListDocument& document, MarkCommand command, const ListNode& entry) {
        const Rule rule = RuleFor(command, *entry.Record, Marks[document.IndexOf(entry)]);
        if (!rule.Acts)
            return;
        if (!entry.Record->IsFolder()) {
            Marks[document.IndexOf(entry)] = rule.Mark;
            AddAbove(document, entry, static_cast<std::uint32_t>(rule.Delta));
            return;
        }
        std::vector<const ListNode*> pending{&entry};
        while (!pending.empty()) {
            const ListNode* node = pending.back();
            pending.pop_back();
            Marks[document.IndexOf(*node)] = rule.Mark;
            AddAbove(document, *node, 1);
            if (node->Record->IsFolder())
                pending.insert(pending.end(), node->Children.begin(), node->Children.end());
        }
    }
};

// The same step through the calls the commands are made of.
void StepByHand(MarkCommand command, ListNode& entry) {
    const Rule rule = RuleFor(command, *entry.Record, entry.Record->Mark());
    if (!rule.Acts)
        return;
    if (entry.Record->IsFolder()) {
        SetSubtreeMark(entry, rule.Mark);
    } else {
        entry.Record->SetMark(rule.Mark);
        AdjustMarkedBelow(entry, rule.Delta);
    }
}

std::string CompareMarks(const ListDocument& document, const Expected& expected, const char* how) {
    for (std::size_t i = 0; i < document.NodeCount(); ++i) {
        const NodeRecord& record = *document.Node(i).Record;
        if (record.Mark() != expected.Marks[i] ||
            static_cast<std::uint32_t>(record.MarkedBelow()) != expected.Counters[i])
            return std::string(how) + " node " + std::to_string(i) + " has mark " +
                   std::to_string(record.Mark()) + " and counter " +
                   std::to_string(record.MarkedBelow()) + ", not " +
                   std::to_string(expected.Marks[i]) + " and " +
                   std::to_string(static_cast<std::int32_t>(expected.Counters[i]));
    }
    return {};
}

// Characters as a user might type them, from as many bytes as two bytes
// tell: ASCII with CR and LF among it; above 0x7F, what Windows-1251 makes of
// the byte, Cyrillic mostly; 0x00 and 0x01 lead a character from the rest of
// Unicode, which few code pages hold.
std::string TypedText(Script& script, const TextCodec& cp1251) {
    std::string typed;
    std::size_t left = script.Next() << 8;
    for (left |= script.Next(); left > 0 && script.More(); --left) {
        const std::uint8_t byte = script.Next();
        if (byte > 1) {
            typed += byte < 0x80 ? std::string(1, static_cast<char>(byte))
                                 : cp1251.Decode(std::string(1, static_cast<char>(byte)));
            continue;
        }
        const auto low = static_cast<char32_t>(script.Next() << 8 | script.Next());
        const char32_t c = byte == 1 ? 0x10000 + low : low;
        left -= std::min<std::size_t>(left - 1, 2);
        if (c != 0 && (c < 0xD800 || c > 0xDFFF))
            AppendUtf8(typed, c);
    }
    return typed;
}

std::string FromCodePoints(std::u32string_view characters) {
    std::string utf8;
    for (const char32_t c : characters)
        AppendUtf8(utf8, c);
    return utf8;
}

// The dialog keeps of a paste into its empty edit what fits the field, as
// many characters from the front as fit, never half a CR LF; what it keeps
// it accepts whole.
std::string CheckTypingLimit(const TextCodec& codec, const std::string& typed, std::string& kept) {
    const std::u32string characters = Utf8ToCodePoints(typed);
    const std::size_t within = TypedCharactersWithin(codec, characters, MaxCommentBytes);
    if (within > characters.size() ||
        (within > 0 && within < characters.size() && characters[within - 1] == U'\r' &&
         characters[within] == U'\n'))
        return "TypedCharactersWithin keeps " + std::to_string(within) + " of " +
               std::to_string(characters.size()) + " characters, or half a line break";
    kept = FromCodePoints(std::u32string_view(characters).substr(0, within));
    if (TypedCommentBytes(codec, kept) > MaxCommentBytes)
        return "the typing limit keeps a text of more than " + std::to_string(MaxCommentBytes) +
               " bytes";
    if (within < characters.size()) {
        const std::size_t next = characters[within] == U'\r' && within + 1 < characters.size() &&
                                         characters[within + 1] == U'\n'
                                     ? 2
                                     : 1;
        const std::string longer =
            FromCodePoints(std::u32string_view(characters).substr(0, within + next));
        if (TypedCommentBytes(codec, longer) <= MaxCommentBytes)
            return "the typing limit stops before a character that fits";
    }
    const auto accepted = AcceptCommentText(kept);
    if (accepted && !CommentFits(codec, *accepted))
        return "a text within the typing limit does not fit once accepted";
    return {};
}

// An accepted comment is one line; stored, it takes the field less its
// terminator, and reads back as accepted when the code page holds it, or as
// much of it as fits, cut between characters.
std::string CheckStored(const TextCodec& codec, const std::string& accepted,
                        const std::string& stored) {
    if (accepted.find_first_of("\r\n") != std::string::npos)
        return "an accepted comment holds a line break";
    if (stored.size() > MaxCommentBytes)
        return "a comment is stored in " + std::to_string(stored.size()) + " bytes";
    if (!codec.Unheld(accepted).empty())
        return {};
    const std::string back = codec.Decode(stored);
    if (CommentFits(codec, accepted))
        return back == accepted ? std::string()
                                : "a comment the code page holds reads back otherwise";
    if (accepted.compare(0, back.size(), back) != 0)
        return "a comment cut to its field is not the start of the text";
    const std::u32string characters = Utf8ToCodePoints(accepted);
    const std::size_t keptCharacters = Utf8ToCodePoints(back).size();
    if (keptCharacters < characters.size() &&
        codec.Encode(FromCodePoints(std::u32string_view(characters).substr(0, keptCharacters + 1)))
                .size() <= MaxCommentBytes)
        return "a comment cut to its field leaves out a character that fits";
    return {};
}

// The saved list data holds the tree in its order, each record the bytes it
// was read from but for its mark, its counter and a comment set.
std::string CompareSaved(const ListDocument& document, std::span<const std::uint8_t> input,
                         const std::vector<std::uint8_t>& saved, const Expected& expected) {
    if (saved.size() != HeaderBytes + document.NodeCount() * ListRecord::Bytes)
        return "the saved data takes " + std::to_string(saved.size()) + " bytes for " +
               std::to_string(document.NodeCount()) + " records";
    std::size_t written = 0;
    std::vector<const ListNode*> pending{document.Root()};
    while (!pending.empty()) {
        const ListNode* node = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), node->Children.rbegin(), node->Children.rend());
        const std::size_t index = document.IndexOf(*node);
        const std::size_t from = HeaderBytes + expected.Positions[index] * ListRecord::Bytes;
        if (from + ListRecord::Bytes > input.size())
            return "record " + std::to_string(index) + " lies past the input";
        ListRecord record;
        std::memcpy(record.Raw.data(), input.data() + from, ListRecord::Bytes);
        // A save empties the root's name when it holds a path.
        if (node == document.Root() && record.Name().find('\\') != std::string_view::npos)
            record.SetName({});
        record.SetMark(expected.Marks[index]);
        record.SetMarkedBelow(static_cast<std::int32_t>(expected.Counters[index]));
        if (expected.Comments[index])
            record.SetComment(*expected.Comments[index]);
        const std::uint8_t* out = saved.data() + HeaderBytes + written++ * ListRecord::Bytes;
        for (std::size_t at = 0; at < ListRecord::Bytes; ++at)
            if (out[at] != record.Raw[at])
                return "saved record " + std::to_string(index) + " differs at byte " +
                       std::to_string(at);
    }
    return {};
}

// Opened again, the saved list holds the same marks, counters and comments.
std::string CompareReopened(const ListDocument& document, const ListDocument& reopened,
                            const Expected& expected) {
    if (reopened.NodeCount() != document.NodeCount())
        return "the saved list opens with " + std::to_string(reopened.NodeCount()) + " of " +
               std::to_string(document.NodeCount()) + " records";
    std::vector<std::pair<const ListNode*, const ListNode*>> pending{
        {document.Root(), reopened.Root()}};
    while (!pending.empty()) {
        const auto [node, again] = pending.back();
        pending.pop_back();
        if (node->Children.size() != again->Children.size())
            return "the saved list has another shape";
        for (std::size_t c = node->Children.size(); c-- > 0;)
            pending.emplace_back(node->Children[c], again->Children[c]);
        const std::size_t index = document.IndexOf(*node);
        const std::string_view comment = node->Record->Comment();
        if (again->Record->Mark() != expected.Marks[index] ||
            static_cast<std::uint32_t>(again->Record->MarkedBelow()) != expected.Counters[index] ||
            again->Record->Comment() != expected.Comments[index].value_or(std::string(comment)))
            return "node " + std::to_string(index) +
                   " reopens with another mark, counter or comment";
    }
    return {};
}

FuzzOutcome Run(const std::uint8_t* data, std::size_t size) {
    const InputParts parts = SplitInput(data, size);
    Script script(parts.Second.value_or(DefaultScript));
    const std::uint8_t codecChoice = script.Next();
    const auto cp1251 = TextCodec::Create(DefaultEncoding);
    OpenList list(TextCodec::Create(Codecs[codecChoice % std::size(Codecs)]));
    OpenList byHand;
    const auto opened = OpenListData(list, parts.First, "list.dk");
    if (!opened)
        return {false, "cannot pack the list"};
    if (!opened->Done())
        return {};
    const auto reopened = OpenListData(byHand, parts.First, "by-hand.dk");
    if (!reopened || !reopened->Done())
        return {true, "the list does not open a second time"};
    ListDocument& document = list.Records();
    ListDocument& handled = byHand.Records();
    const TextCodec& codec = list.Codec();
    Expected expected(document);
    const std::size_t rows = document.NodeCount() - 1; // the root is no row

    const auto pick = [&] { return 1 + script.Next() % rows; };
    for (int steps = 0; rows > 0 && script.More() && steps < 64; ++steps) {
        const std::uint8_t op = script.Next();
        if (op % 4 < 3) {
            const auto command = static_cast<MarkCommand>(op % 4);
            std::vector<ListNode*> entries;
            std::vector<bool> taken(document.NodeCount(), false);
            for (int n = script.Next() % 8 + 1; n > 0; --n) {
                const std::size_t index = pick();
                entries.push_back(&document.Node(index));
                if (taken[index])
                    continue;
                taken[index] = true;
                expected.Step(document, command, document.Node(index));
                StepByHand(command, handled.Node(index));
            }
            if (!MarkEntries(list, command, entries) || !list.Changed())
                return {true, "marking entries does not change the list"};
            std::string finding = CompareMarks(document, expected, "marked,");
            if (finding.empty())
                finding = CompareMarks(handled, expected, "marked by hand,");
            if (!finding.empty())
                return {true, finding};
            continue;
        }
        const std::size_t index = pick();
        const bool asTyped = op & 4; // through the dialog's limit, or as a caller gives it
        const std::string typed = TypedText(script, *cp1251);
        std::string text = typed, finding;
        if (asTyped)
            finding = CheckTypingLimit(codec, typed, text);
        const auto accepted = AcceptCommentText(text);
        if (finding.empty() && accepted.has_value() == text.empty())
            finding = "an empty comment is accepted, or a typed one refused";
        if (!finding.empty())
            return {true, finding};
        if (!accepted)
            continue;
        const std::string stored = CommentBytes(codec, *accepted);
        finding = CheckStored(codec, *accepted, stored);
        ApplyComment(list, document.Node(index), *accepted);
        if (finding.empty() && document.Node(index).Record->Comment() != stored)
            finding = "ApplyComment stores other bytes than CommentBytes gives";
        if (!finding.empty())
            return {true, finding};
        expected.Comments[index] = stored;
    }

    const Result<SaveCode> saved = list.Save();
    if (!saved.Done())
        return {true, "saving the marks and comments failed: " + saved.Detail};
    std::string finding = CompareSaved(document, parts.First, EntryData(list.Path()), expected);
    OpenList again;
    if (finding.empty() && !again.Open(list.Path()).Done())
        finding = "the saved list does not open";
    if (finding.empty())
        finding = CompareReopened(document, again.Records(), expected);
    return {true, finding};
}

} // namespace

FuzzOutcome FuzzMarksComments(const std::uint8_t* data, std::size_t size) {
    FuzzOutcome outcome = Run(data, size);
    Space().Clear();
    return outcome;
}

} // namespace dk::fuzz
