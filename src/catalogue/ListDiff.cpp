#include "catalogue/ListDiff.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace dk {
namespace {

// A folder's children by Name; equal names keep their file order.
std::vector<const ListNode*> ByName(const ListNode* node) {
    std::vector<const ListNode*> children;
    if (!node)
        return children;
    children.assign(node->Children.begin(), node->Children.end());
    std::stable_sort(children.begin(), children.end(), [](const ListNode* a, const ListNode* b) {
        return a->Record->Name() < b->Record->Name();
    });
    return children;
}

unsigned Changes(const NodeRecord& before, const NodeRecord& after) {
    unsigned changes = 0;
    if (before.IsFolder() != after.IsFolder())
        changes |= change::Kind;
    if (!before.IsFolder() && !after.IsFolder() && before.SizeBytes() != after.SizeBytes())
        changes |= change::Size;
    if (before.Modified() != after.Modified())
        changes |= change::Modified;
    return changes;
}

class Walk {
public:
    // `emit` returns false to stop the walk.
    explicit Walk(const std::function<bool(const Difference&)>& emit) : emit_(emit) {}

    std::uint64_t Run(const ListNode& oldRoot, const ListNode& newRoot) {
        // One frame per pair of folders being merged; either side may be
        // missing, which makes every entry below the other added or removed.
        stack_.push_back(Frame{ByName(&oldRoot), ByName(&newRoot), 0, 0, 0});
        while (!stack_.empty() && !stopped_) {
            Frame& frame = stack_.back();
            const bool oldLeft = frame.i < frame.older.size();
            const bool newLeft = frame.j < frame.newer.size();
            if (!oldLeft && !newLeft) {
                stack_.pop_back();
                continue;
            }
            path_.resize(frame.pathSize);
            const ListNode* before = oldLeft ? frame.older[frame.i] : nullptr;
            const ListNode* after = newLeft ? frame.newer[frame.j] : nullptr;
            if (before && after) {
                const auto order = before->Record->Name().compare(after->Record->Name());
                if (order < 0)
                    after = nullptr;
                else if (order > 0)
                    before = nullptr;
            }
            if (before)
                ++frame.i;
            if (after)
                ++frame.j;
            const ListNode& named = before ? *before : *after;
            if (!path_.empty())
                path_ += '/';
            path_ += named.Record->Name();
            if (before && after) {
                if (const unsigned changes = Changes(*before->Record, *after->Record))
                    Emit(DiffKind::Changed, changes);
            } else {
                Emit(before ? DiffKind::Removed : DiffKind::Added, 0);
            }
            // `frame` is not used past this point: the push may move it.
            if ((before && !before->Children.empty()) || (after && !after->Children.empty()))
                stack_.push_back(Frame{ByName(before), ByName(after), 0, 0, path_.size()});
        }
        return count_;
    }

private:
    struct Frame {
        std::vector<const ListNode*> older, newer;
        std::size_t i, j;
        std::size_t pathSize;
    };

    void Emit(DiffKind kind, unsigned changes) {
        ++count_;
        stopped_ = !emit_(Difference{kind, path_, changes});
    }

    const std::function<bool(const Difference&)>& emit_;
    std::vector<Frame> stack_;
    std::string path_;
    std::uint64_t count_ = 0;
    bool stopped_ = false;
};

// The bytes of the paths of every entry below `root`, joined as a Difference
// joins them.
std::uint64_t AllPathBytes(const ListNode& root) {
    struct Frame {
        const ListNode* folder;
        std::size_t next;
        std::uint64_t pathLength; // with the separator after it, below the root
    };
    std::uint64_t total = 0;
    std::vector<Frame> stack{{&root, 0, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.folder->Children.size()) {
            stack.pop_back();
            continue;
        }
        const ListNode* entry = frame.folder->Children[frame.next++];
        const std::uint64_t length = frame.pathLength + entry->Record->Name().size();
        total += length;
        // `frame` is not used past this point: the push may move it.
        if (!entry->Children.empty())
            stack.push_back({entry, 0, length + 1});
    }
    return total;
}

} // namespace

std::uint64_t DiffTrees(const ListNode& oldRoot, const ListNode& newRoot,
                        const std::function<void(const Difference&)>& emit) {
    const std::function<bool(const Difference&)> always = [&](const Difference& difference) {
        emit(difference);
        return true;
    };
    return Walk(always).Run(oldRoot, newRoot);
}

bool DiffPathsFit(const ListNode& oldRoot, const ListNode& newRoot, std::uint64_t limit) {
    // Each difference names an entry of one list or the other, once.
    if (AllPathBytes(oldRoot) + AllPathBytes(newRoot) <= limit)
        return true;
    std::uint64_t bytes = 0;
    const std::function<bool(const Difference&)> measure = [&](const Difference& difference) {
        bytes += difference.Path.size();
        return bytes <= limit;
    };
    Walk(measure).Run(oldRoot, newRoot);
    return bytes <= limit;
}

} // namespace dk
