/*
 * Rewrites three display columns of a QFileSystemModel source. A file's size becomes a short size
 * text, a folder's kind becomes the MIME comment for directories, and every date uses the default
 * locale's short format. Other roles, columns and rows, and sources that are not file-system
 * models, pass through unchanged.
 */
#include "texts/FileDialogColumns.h"

#include "texts/SizeTexts.h"

#include <QFileSystemModel>
#include <QLocale>
#include <QMimeDatabase>

namespace dk {
namespace {

enum Column { NameColumn, SizeColumn, KindColumn, DateColumn };

} // namespace

QVariant FileDialogColumns::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files || role != Qt::DisplayRole || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
    case SizeColumn:
        // Folders keep the file model's own size cell.
        if (files->isDir(source))
            break;
        return ShortSizeText(static_cast<std::uint64_t>(files->size(source)));
    case KindColumn:
        // Files keep the file model's own kind text.
        if (!files->isDir(source))
            break;
        // The MIME database's comments follow the default locale's language.
        return QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment();
    case DateColumn:
        return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
}

void FileDialogColumns::sort(int column, Qt::SortOrder order) {
    if (sourceModel())
        sourceModel()->sort(column, order);
}

} // namespace dk
