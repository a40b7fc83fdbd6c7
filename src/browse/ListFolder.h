#pragma once

#include "browse/ShownList.h"
#include "list/ListNode.h"

#include <string>
#include <string_view>

namespace dk {

// Shows the folder that `path` names (a FolderPath: components each followed
// by "*", the first standing for `root`; each further one matches a child's
// Name exactly). The folder's children are put folders first, for good; a
// ".." row leads the rows unless the folder's Name is the root's. `local` is
// where the folder lies on this disk. When a component names no child the
// listing fails: false, and nothing shows.
bool ListFolder(ShownList& shown, std::string_view path, ListNode& root, std::string local);

// Shows `folder`, a node of the tree below `root`, as the path form shows
// the node its path names; for a folder that shares its name with a
// sibling, which a path of names cannot tell apart.
void ListFolder(ShownList& shown, ListNode& folder, const ListNode& root, std::string local);

} // namespace dk
