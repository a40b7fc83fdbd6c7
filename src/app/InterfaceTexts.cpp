// Putting the texts of the current language on the main window.
#include "app/AboutDialog.h"
#include "app/MainWindow.h"
#include "app/WindowActions.h"
#include "browse/ListViewModel.h"
#include "browse/ListingTexts.h"
#include "search/SearchField.h"

#include <QAction>

namespace dk {

// Fills the text tables for the chosen language, then gives each window action its words: an
// action with a note index takes its text from the notes, any other its caption and hint by its
// entry index, with the shortcut added to the tooltip. The column captions, the search field's
// prompt, the export title and the About window follow.
void MainWindow::LoadInterfaceTexts() {
    BuildInterfaceTexts(texts_, options_.Language);
    auto caption = [&](int index) { return QString::fromStdString(texts_.Caption(index)); };
    for (const WindowAction& entry : WindowActions()) {
        QAction* action = ActionNamed(entry.name);
        if (entry.note >= 0) {
            const QString text = QString::fromStdString(texts_.Note(entry.note));
            action->setText(text);
            action->setIconText(text);
            if (entry.hintNote >= 0)
                action->setToolTip(WithShortcut(QString::fromStdString(texts_.Note(entry.hintNote)),
                                                action->shortcut()));
            // An action worded by a note takes nothing from the caption and hint tables; without a
            // hint note its tooltip is left as it was.
            continue;
        }
        action->setText(caption(entry.entry));
        // A button shows the caption as it stands; Qt would drop a trailing
        // ellipsis from it.
        action->setIconText(caption(entry.entry));
        action->setToolTip(
            WithShortcut(QString::fromStdString(texts_.Hint(entry.entry)), action->shortcut()));
    }
    QStringList columns;
    for (int column = 0; column < ColumnCount; ++column)
        columns << caption(caption::ColumnName + column);
    // One caption past the ColumnCount list columns, taken from the notes rather than the
    // captions.
    columns << QString::fromStdString(texts_.Note(note::ColumnList));
    listModel_->SetColumnCaptions(columns);
    searchField_->SetPrompt(QString::fromStdString(texts_.Note(note::SearchFieldPrompt)));
    exportDialog_.Title = caption(caption::ExportTitle);
    if (aboutDialog_)
        aboutDialog_->ApplyTexts();
}

} // namespace dk
