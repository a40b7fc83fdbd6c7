#pragma once

#include "list/DataOutput.h"
#include "list/TextCodec.h"

#include <string>

namespace dk::mkdk {

// A list of a real directory tree, as the producing tool would make it: the
// root named by its full path (with "\" between components). The tree is read
// by the program's own scanner (catalogue/DirectoryScan.h). Writes list data
// to `out`, or with `listPath` set a list file; false with `error` set.
bool ScanDirectory(const std::string& path, const TextCodec& codec, DataOutput* out,
                   const std::string& listPath, std::string* error = nullptr);

} // namespace dk::mkdk
