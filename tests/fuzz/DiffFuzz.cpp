/*
 * Fuzzes DiffTrees and DiffPathsFit. The first list in the input is opened twice, the second copy
 * has its marks, comments and root name altered, and a diff between the two copies must find
 * nothing. When the input holds a second list, the diff runs both ways and each must mirror the
 * other, with Added and Removed swapped and equal paths and change bits. For each diff,
 * DiffPathsFit must agree with the summed length of the reported paths at limits around that
 * total.
 */
#include "DiffFuzz.h"
#include "FuzzWorkspace.h"
#include "InputParts.h"

#include "catalogue/ListDiff.h"

#include <limits>
#include <string>
#include <vector>

namespace dk::fuzz {
namespace {

struct Change {
    DiffKind Kind;
    std::string Path; // a Difference's Path lives only as long as the call
    unsigned Changes;
};

std::vector<Change> Differences(const ListNode& older, const ListNode& newer,
                                std::string& finding) {
    std::vector<Change> changes;
    // The count DiffTrees returns must equal the number of callback calls.
    const std::uint64_t count = DiffTrees(older, newer, [&](const Difference& difference) {
        changes.push_back({difference.Kind, std::string(difference.Path), difference.Changes});
    });
    if (count != changes.size())
        finding = "DiffTrees counts " + std::to_string(count) + " differences and gives " +
                  std::to_string(changes.size());
    return changes;
}

// Marks, comments and the root's own record are what a diff leaves out.
void ChangeWhatIsNotCompared(ListDocument& document) {
    for (std::size_t i = 0; i < document.NodeCount(); ++i) {
        NodeRecord& record = *document.Node(i).Record;
        // Adding 1 through the uint8_t cast changes every mark, since 255 wraps to 0.
        record.SetMark(static_cast<std::uint8_t>(record.Mark() + 1));
        record.SetMarkedBelow(record.MarkedBelow() + 1);
        record.SetComment(std::string(record.Comment()) + "+");
    }
    document.Root()->Record->SetName("another root");
}

// Compares entry by entry in order, so both directions must also report their differences in the
// same order.
std::string CheckMirrored(const std::vector<Change>& forward, const std::vector<Change>& back) {
    if (forward.size() != back.size())
        return "one way " + std::to_string(forward.size()) + " differences, the other way " +
               std::to_string(back.size());
    const auto mirrored = [](DiffKind kind) {
        return kind == DiffKind::Added     ? DiffKind::Removed
               : kind == DiffKind::Removed ? DiffKind::Added
                                           : kind;
    };
    for (std::size_t i = 0; i < forward.size(); ++i)
        if (back[i].Kind != mirrored(forward[i].Kind) || back[i].Path != forward[i].Path ||
            back[i].Changes != forward[i].Changes)
            return "difference " + std::to_string(i) + " (" + forward[i].Path +
                   ") is not the same the other way round";
    return {};
}

// At, just below and just above the paths' real total, and the extremes: the
// answer must flip exactly at the total.
std::string CheckPathBudget(const ListNode& older, const ListNode& newer,
                            const std::vector<Change>& changes) {
    std::uint64_t total = 0;
    for (const Change& change : changes)
        total += change.Path.size();
    // With a total of 10 the limits are 0, 9, 10, 11, 5 and the maximum, and only 10, 11 and the
    // maximum must fit.
    const std::uint64_t limits[] = {0,         total ? total - 1 : 0,
                                    total,     total + 1,
                                    total / 2, std::numeric_limits<std::uint64_t>::max()};
    for (const std::uint64_t limit : limits)
        if (DiffPathsFit(older, newer, limit) != (total <= limit))
            return "DiffPathsFit says the paths " +
                   std::string(total <= limit ? "do not fit" : "fit") + " " +
                   std::to_string(limit) + " bytes; they take " + std::to_string(total);
    return {};
}

FuzzOutcome Run(const std::uint8_t* data, std::size_t size) {
    const InputParts parts = SplitInput(data, size);
    OpenList first, again;
    // No value means the bytes could not be packed into a file, which is a finding; a list that
    // opens but is not Done is refused and the input is not taken.
    const auto opened = OpenListData(first, parts.First, "first.dk");
    if (!opened)
        return {false, "cannot pack the first list"};
    if (!opened->Done())
        return {};
    FuzzOutcome outcome;
    outcome.Loaded = true;
    // A second open copy is needed because ChangeWhatIsNotCompared alters the records it is given.
    const auto reopened = OpenListData(again, parts.First, "again.dk");
    if (!reopened || !reopened->Done())
        return {true, "the first list does not open a second time"};
    ChangeWhatIsNotCompared(again.Records());
    const std::vector<Change> self = Differences(*first.Root(), *again.Root(), outcome.Finding);
    if (outcome.Finding.empty() && !self.empty())
        outcome.Finding = "a list differs from itself at " + self.front().Path;
    if (outcome.Finding.empty())
        outcome.Finding = CheckPathBudget(*first.Root(), *again.Root(), self);
    // A finding, or an input with no second list, ends the checks here.
    if (!outcome.Finding.empty() || !parts.Second)
        return outcome;

    OpenList second;
    const auto secondOpened = OpenListData(second, *parts.Second, "second.dk");
    if (!secondOpened)
        return {true, "cannot pack the second list"};
    if (!secondOpened->Done())
        return outcome;
    const std::vector<Change> forward = Differences(*first.Root(), *second.Root(), outcome.Finding);
    const std::vector<Change> back = Differences(*second.Root(), *first.Root(), outcome.Finding);
    if (outcome.Finding.empty())
        outcome.Finding = CheckMirrored(forward, back);
    if (outcome.Finding.empty())
        outcome.Finding = CheckPathBudget(*first.Root(), *second.Root(), forward);
    if (outcome.Finding.empty())
        outcome.Finding = CheckPathBudget(*second.Root(), *first.Root(), back);
    return outcome;
}

} // namespace

FuzzOutcome FuzzListDiff(const std::uint8_t* data, std::size_t size) {
    FuzzOutcome outcome = Run(data, size);
    // Clears the workspace whatever Run returned, so files never carry over to the next input.
    Space().Clear();
    return outcome;
}

} // namespace dk::fuzz
