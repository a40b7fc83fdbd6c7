/*
 * Supplies icons for the folder tree and the detail list from the platform's file icon provider,
 * the MIME database with the current icon theme, and the style. The static functions set up the
 * theme and the tree images. Icon answers one RowIcon choice per row. Type icons are cached per
 * extension in typeIcons_ until Clear empties it.
 */
#include "browse/FileIcons.h"

#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStyle>

namespace dk {

bool FileIcons::InitShellIcons() {
    const QMimeDatabase mime;
    // Probes with a sample name. A MIME database that cannot map .txt to text/plain, or a provider
    // with no generic file icon, makes the sources unusable.
    return mime.mimeTypeForFile("a.txt", QMimeDatabase::MatchExtension).inherits("text/plain") &&
           !QFileIconProvider().icon(QFileIconProvider::File).isNull();
}

void FileIcons::UseFallbackIconTheme() {
    const QString theme = QString::fromLatin1(FallbackIconTheme);
    // A platform with no desktop behind it (offscreen, which --screenshot
    // uses) searches no icon folder of the system and names no theme.
    QStringList folders = QIcon::themeSearchPaths();
    // Adds the system's icons folders after Qt's own search paths, each at most once.
    for (const QString& folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory))
        if (!folders.contains(folder))
            folders.append(folder);
    QIcon::setThemeSearchPaths(folders);
    // Only an unnamed theme is replaced; a theme the platform set stays in front.
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(theme);
    // A platform that brings a fallback of its own (KDE's Breeze) keeps it.
    const QString fallback = QIcon::fallbackThemeName();
    if (fallback.isEmpty() || fallback == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(theme);
}

std::array<QIcon, 3> FileIcons::LoadTreeIcons() {
    QStyle* style = QApplication::style();
    return {style->standardIcon(QStyle::SP_DriveHDIcon),
            style->standardIcon(QStyle::SP_DirClosedIcon),
            style->standardIcon(QStyle::SP_DirOpenIcon)};
}

bool FileIcons::Exists(const std::string& path) {
    return QFileInfo::exists(QString::fromStdString(path));
}

QIcon FileIcons::TypeIcon(const QString& extension) {
    const auto cached = typeIcons_.constFind(extension);
    if (cached != typeIcons_.constEnd())
        return *cached;
    QIcon icon;
    // A made-up name matched by extension only, so no file is opened.
    const QMimeType type = mime_.mimeTypeForFile("file" + extension, QMimeDatabase::MatchExtension);
    // An empty extension, or the default type (application/octet-stream), gets a null icon rather
    // than a theme lookup.
    if (!extension.isEmpty() && type.isValid() && !type.isDefault()) {
        icon = QIcon::fromTheme(type.iconName());
        if (icon.isNull())
            icon = QIcon::fromTheme(type.genericIconName());
    }
    // Null icons are cached too, so a type without an icon is looked up once per listing.
    typeIcons_.insert(extension, icon);
    return icon;
}

bool FileIcons::HasFileTypeIcon(const std::string& extension) {
    return !TypeIcon(QString::fromStdString(extension)).isNull();
}

QIcon FileIcons::Icon(const RowIcon& choice) {
    switch (choice.source) {
    case RowIcon::Source::LocalPath:
        return provider_.icon(QFileInfo(QString::fromStdString(choice.key)));
    case RowIcon::Source::Folder:
        return provider_.icon(QFileIconProvider::Folder);
    case RowIcon::Source::FileType:
        return TypeIcon(QString::fromStdString(choice.key));
    case RowIcon::Source::GenericFile:
        break;
    }
    // GenericFile falls through here: the provider's generic file icon.
    return provider_.icon(QFileIconProvider::File);
}

} // namespace dk
