#pragma once

// Every entry of a list by the path `dklist ls` shows it under, and whether
// dklist finds each entry again by that path.
#include <optional>
#include <string>
#include <vector>

namespace dk::fuzz {

// The paths, by the entry's place in the list (ListDocument::Node). Each
// folder is listed with `dklist ls LIST PATH` as its own run (the root with
// no PATH); an entry's path is its folder's, "/", and its name as decoded,
// with "#K" after the Kth of equal names from the second on. An entry that
// cannot be typed has none, nor has anything below it: a name that is empty,
// holds "/" or "\", does not encode back to its bytes, or with its "#K" is
// another entry's name (that name is found as it is). `finding` tells of an
// `ls` that fails or lists another folder than the one its path names.
struct LsPaths {
    std::vector<std::optional<std::string>> Paths;
    std::string Finding;
};

LsPaths ListEveryFolder(const std::string& listPath, const std::string& codePage);

// A finding when some entry with a path is not the entry dklist resolves
// that path to, in a run of its own.
std::string CheckResolvedPaths(const std::string& listPath, const std::string& codePage,
                               const LsPaths& paths);

} // namespace dk::fuzz
