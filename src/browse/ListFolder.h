#pragma once

#include "browse/ShownList.h"
#include "list/ListNode.h"

#include <string>

namespace dk {

// Shows `folder`'s children, put folders first for good; a ".." row leads
// the rows unless the folder's Name is the root's. `local` is where the
// folder lies on this disk. The folder is given by its node, never looked up
// again by its names: names may hold any byte, and several may be equal.
void ListFolder(ShownList& shown, ListNode& folder, const ListNode& root, std::string local);

} // namespace dk
