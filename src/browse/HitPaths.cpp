/*
 * Builds each hit's on-disk path on first request by walking from the node up to its list's root,
 * then caches it per node so Caption and FullPath reuse one string. unordered_map keeps element
 * references across insertions, so the views returned stay valid until Clear.
 */
#include "browse/HitPaths.h"

#include <algorithm>
#include <vector>

namespace dk {

const HitPaths::Paths& HitPaths::Of(const ListNode& entry) const {
    const auto known = paths_.find(&entry);
    if (known != paths_.end())
        return known->second;
    std::vector<const ListNode*> below; // the entry and its parents, the root left out
    const ListNode* root = &entry;
    for (; root->Parent; root = root->Parent)
        below.push_back(root);
    std::reverse(below.begin(), below.end());
    // The search base: the root's Name less one final "\".
    std::string_view base = root->Record->Name();
    if (!base.empty() && base.back() == '\\')
        base.remove_suffix(1);
    Paths made;
    made.full.assign(base);
    made.full += '\\';
    // Example: root Name "C:\" and entry Docs\a.txt give full "C:\Docs\a.txt" with captionAt 3, so
    // the caption is "Docs\a.txt".
    made.captionAt = made.full.size();
    for (const ListNode* node : below) {
        if (node != below.front())
            made.full += '\\';
        made.full += node->Record->Name();
    }
    return paths_.emplace(&entry, std::move(made)).first->second;
}

std::string_view HitPaths::Caption(const ListNode& entry) const {
    const Paths& paths = Of(entry);
    return std::string_view(paths.full).substr(paths.captionAt);
}

std::string_view HitPaths::FullPath(const ListNode& entry) const {
    return Of(entry).full;
}

} // namespace dk
