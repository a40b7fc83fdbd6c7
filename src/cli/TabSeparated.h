#pragma once

#include <string>
#include <string_view>

namespace dk::cli {

// A text as one field of a tab-separated line: a TAB, LF or CR inside it is
// written as \t, \n or \r, so every row stays one line of its fields
// (scripts that need every byte as it is read the --json output).
std::string TabField(std::string_view utf8);

} // namespace dk::cli
