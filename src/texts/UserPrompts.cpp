#include "texts/UserPrompts.h"

#include "texts/FileDialogColumns.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTreeView>

namespace dk {

QStringList QtNameFilters(const QString& tableFilter) {
    const QStringList parts = tableFilter.split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // Qt reads the patterns from the parentheses of the description.
        filters << (parts[i].contains("(" + patterns + ")") ? parts[i]
                                                            : parts[i] + " (" + patterns + ")");
    }
    return filters;
}

void KeepCaptionReadable(QMessageBox& box) {
    // A box as narrow as a short text left the window manager room for
    // "Do…ht" of its caption. QMessageBox sets its own size, but keeps to
    // what its layout asks: a spacer as wide as the caption in a title bar's
    // bold font, with room for the bar's buttons.
    QFont bold = box.font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) * 5 / 4 + 120;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

void ShowPlainMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                      const QString& caption) {
    QMessageBox box(icon, caption.isEmpty() ? QString(ApplicationTitle) : caption, text,
                    QMessageBox::Ok, parent);
    KeepCaptionReadable(box);
    box.exec();
}

void QtUserPrompts::Message(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                            const QString& caption) {
    ShowPlainMessage(parent, text, icon, caption);
}

QMessageBox::StandardButton QtUserPrompts::Question(QWidget* parent, const QString& text,
                                                    const QString& caption,
                                                    QMessageBox::StandardButtons buttons) {
    QMessageBox box(QMessageBox::Question, caption, text, buttons, parent);
    KeepCaptionReadable(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

namespace {

// Qt's file dialog with its columns in the interface language, each wide
// enough for its words.
QString RunFileDialog(QFileDialog& dialog) {
    dialog.setProxyModel(new FileDialogColumns(&dialog));
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    dialog.resize(dialog.sizeHint().expandedTo(QSize(760, 460)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString QtUserPrompts::OpenFileName(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& folder) {
    QFileDialog dialog(parent, title, folder, QtNameFilters(filter).join(";;"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return RunFileDialog(dialog);
}

QString QtUserPrompts::FolderName(QWidget* parent, const QString& title, const QString& folder) {
    QFileDialog dialog(parent, title, folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return RunFileDialog(dialog);
}

QString QtUserPrompts::SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& proposed) {
    QFileDialog dialog(parent, title, proposed, QtNameFilters(filter).join(";;"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The window asks about replacing files itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return RunFileDialog(dialog);
}

PrintChoice QtUserPrompts::ChoosePrintSettings(QWidget* parent, QPrinter& printer,
                                               const QString& previewCaption,
                                               const std::function<void(QPrinter&)>& render) {
    // Closing the preview without printing goes back to the print dialog, as
    // the preview was only a look before choosing.
    for (;;) {
        QPrintDialog dialog(&printer, parent);
        bool preview = false;
        // The dialog has no preview of its own; the button goes into its row
        // of buttons. Accepting first puts the choices made so far (printer,
        // paper) on the printer, so the preview shows the pages as they print.
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
            QPushButton* button = buttons->addButton(previewCaption, QDialogButtonBox::ActionRole);
            button->setObjectName("previewButton");
            QObject::connect(button, &QPushButton::clicked, &dialog, [&] {
                preview = true;
                dialog.accept();
            });
        }
        if (dialog.exec() != QDialog::Accepted)
            return PrintChoice::Cancelled;
        if (!preview)
            return PrintChoice::Print;
        QPrintPreviewDialog previewDialog(&printer, parent);
        QObject::connect(&previewDialog, &QPrintPreviewDialog::paintRequested, &previewDialog,
                         [&](QPrinter* shown) { render(*shown); });
        if (previewDialog.exec() == QDialog::Accepted)
            return PrintChoice::PrintedFromPreview;
    }
}

} // namespace dk
