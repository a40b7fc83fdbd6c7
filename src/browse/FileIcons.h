#pragma once

#include "browse/RowIcons.h"

#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <array>

namespace dk {

// Icons from the file system (files and folders that exist here), the MIME
// database with the icon theme (file types), and the style (the rest).
class FileIcons : public IconLookup {
public:
    // Whether the sources can be used at all: the MIME database must know
    // common file types. The window reports a failure once, at start.
    static bool InitShellIcons();

    // Outside a desktop that names an icon theme, Qt knows no icon for any
    // file type and every row would show the same blank page. This names a
    // theme that Debian installs with icons for the common types (the
    // package depends on it); a theme the desktop chose still comes first.
    static constexpr const char* FallbackIconTheme = "Adwaita";
    static void UseFallbackIconTheme();

    // The folder tree's images: drive, folder, open folder.
    static std::array<QIcon, 3> LoadTreeIcons();

    bool Exists(const std::string& path) override;
    bool HasFileTypeIcon(const std::string& extension) override;
    QIcon Icon(const RowIcon& choice);

    // Icons are kept for the current listing only.
    void Clear() { typeIcons_.clear(); }

private:
    QIcon TypeIcon(const QString& extension);

    QFileIconProvider provider_;
    QMimeDatabase mime_;
    QHash<QString, QIcon> typeIcons_;
};

} // namespace dk
