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
    if (rootName.size() > 1 && rootName.back() == '/')
        rootName.pop_back();
    std::replace(rootName.begin(), rootName.end(), '/', '\\');
    options.RootName = rootName;
    const ScanResult result = out ? dk::ScanDirectory(path, codec, *out, options)
                                  : ScanToListFile(path, codec, listPath, options);
    if (!result.Written && error)
        *error = result.Error;
    return result.Written;
}

} // namespace dk::mkdk
