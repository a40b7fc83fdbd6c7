/*
 * Chooses a row's icon through IconLookup, falling through from the real local file to the folder
 * icon, then the extension's icon, then the generic file icon.
 */
#include "browse/RowIcons.h"

#include "list/ListPaths.h"
#include "list/TextCodec.h"

#include <algorithm>

namespace dk {

std::string PlatformPath(std::string_view listPath) {
    std::string path(listPath);
    std::replace(path.begin(), path.end(), '\\', PathSeparator);
    return path;
}

std::string LowerExtension(std::string_view path) {
    const auto separator = path.find_last_of("\\/");
    const auto dot = path.rfind('.');
    // No dot, or a dot before the last separator as in "a.b\c", means no extension.
    if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator))
        return {};
    return LowerUtf8(path.substr(dot));
}

RowIcon ChooseRowIcon(char kind, std::string_view localFilePath, IconLookup& lookup) {
    const std::string path = PlatformPath(localFilePath);
    // An empty path skips the existence check entirely.
    if (!path.empty() && lookup.Exists(path))
        return {RowIcon::Source::LocalPath, path};
    if (kind == KindFolder)
        return {RowIcon::Source::Folder, {}};
    if (kind == KindFile) {
        // Read from the list's spelling, where both separators count.
        std::string extension = LowerExtension(localFilePath);
        if (lookup.HasFileTypeIcon(extension))
            return {RowIcon::Source::FileType, std::move(extension)};
    }
    return {RowIcon::Source::GenericFile, {}};
}

} // namespace dk
