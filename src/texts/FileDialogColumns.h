#pragma once

#include <QIdentityProxyModel>

namespace dk {

// The file dialogs' size, kind and date columns in the interface language.
// Qt's file model words them by the system's locale, and its translation has
// no word for a folder, so a Russian interface showed "KiB", "Folder" and
// "13 Dec"; these follow the default locale the interface language set.
class FileDialogColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
    // Sorting stays the file model's own: by bytes and times, not by the
    // words shown.
    void sort(int column, Qt::SortOrder order) override;
};

} // namespace dk
