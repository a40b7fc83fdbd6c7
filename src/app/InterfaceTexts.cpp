#include "app/InterfaceTexts.h"

#include "app/AboutDialog.h"
#include "app/MainWindow.h"
#include "browse/ListViewModel.h"

#include <QAction>
#include <QToolButton>

namespace dk {

void LoadInterfaceTexts(MainWindow& window) {
    LocaleTexts& texts = window.Texts;
    BuildInterfaceTexts(texts);
    auto caption = [&](int index) { return QString::fromStdString(Text(texts.CaptionTexts, index)); };
    auto hintText = [&](int index) { return QString::fromStdString(Text(texts.HintTexts, index)); };
    auto button = [&](QToolButton* target, int index) {
        target->setText(caption(index));
        target->setToolTip(hintText(index));
    };
    auto action = [&](QAction* target, int index) {
        target->setText(caption(index));
        target->setToolTip(hintText(index));
    };

    button(window.openButton, caption::Open);
    button(window.backButton, caption::Back);
    button(window.forwardButton, caption::Forward);
    button(window.upButton, caption::Up);
    button(window.searchButton, caption::Find);
    button(window.saveButton, caption::Save);
    button(window.printButton, caption::Print);
    button(window.exportButton, caption::Export);
    button(window.aboutButton, caption::About);
    QStringList columns;
    for (int column = 0; column < 6; ++column)
        columns << caption(caption::ColumnName + column);
    window.ListModel().SetColumnCaptions(columns);
    window.exportDialog.Title = caption(caption::ExportTitle);
    window.openDialog.Title = caption(caption::Open);
    window.openDialog.Filter = caption(caption::OpenFilter);
    window.damagedListDialog.Title = caption(caption::DamagedListTitle);
    window.damagedListDialog.Filter = caption(caption::DamagedListFilter);
    action(window.helpAction, caption::About);
    action(window.commentAction, caption::Comment);
    action(window.markNeededAction, caption::Needed);
    action(window.markNotNeededAction, caption::NotNeeded);
    action(window.clearMarksAction, caption::Clear);
    if (window.aboutDialog)
        window.aboutDialog->ApplyTexts();
}

} // namespace dk
