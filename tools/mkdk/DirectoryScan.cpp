/*
 * Runs the program's own directory scanner for the tool. It names the root record by the absolute
 * path in backslash form and sends the scan either to a DataOutput or to a list file, reporting
 * the result as a bool and error text.
 */
#include "DirectoryScan.h"

#include "catalogue/DirectoryScan.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace dk::mkdk {

bool ScanDirectory(const std::string& path, const TextCodec& codec, DataOutput* out,
                   const std::string& listPath, std::string* error) {
    std::error_code failure;
    const fs::path top = fs::absolute(path, failure);
    ScanOptions options;
    std::string rootName = top.lexically_normal().string();
    // For example, "/data/disk/" becomes "/data/disk" and then "\data\disk". A lone "/" is kept,
    // because it is only one character long.
    if (rootName.size() > 1 && rootName.back() == '/')
        rootName.pop_back();
    std::replace(rootName.begin(), rootName.end(), '/', '\\');
    options.RootName = rootName;
    ScanReport report;
    const Result<ScanCode> scanned = out ? dk::ScanDirectory(path, codec, *out, report, options)
                                         : ScanToListFile(path, codec, listPath, report, options);
    if (!scanned.Done() && error)
        *error = scanned.Detail;
    return scanned.Done();
}

} // namespace dk::mkdk
