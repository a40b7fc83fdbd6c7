#include "app/InterfaceTexts.h"

#include "app/AboutDialog.h"
#include "app/MainWindow.h"
#include "browse/ListViewModel.h"

#include <QAction>
#include <QToolButton>

namespace dk {

void LoadInterfaceTexts(MainWindow& form) {
    LocaleTexts& texts = form.Texts;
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

    button(form.openButton, caption::Open);
    button(form.backButton, caption::Back);
    button(form.forwardButton, caption::Forward);
    button(form.upButton, caption::Up);
    button(form.searchButton, caption::Find);
    button(form.saveButton, caption::Save);
    button(form.printButton, caption::Print);
    button(form.exportButton, caption::Export);
    button(form.aboutButton, caption::About);
    QStringList columns;
    for (int column = 0; column < 6; ++column)
        columns << caption(caption::ColumnName + column);
    form.ListModel().SetColumnCaptions(columns);
    form.exportDialog.Title = caption(caption::ExportTitle);
    form.openDialog.Title = caption(caption::Open);
    form.openDialog.Filter = caption(caption::OpenFilter);
    form.damagedListDialog.Title = caption(caption::DamagedListTitle);
    form.damagedListDialog.Filter = caption(caption::DamagedListFilter);
    action(form.helpAction, caption::About);
    action(form.commentAction, caption::Comment);
    action(form.markNeededAction, caption::Needed);
    action(form.markNotNeededAction, caption::NotNeeded);
    action(form.clearMarksAction, caption::Clear);
    if (form.aboutDialog)
        form.aboutDialog->ApplyTexts();
}

} // namespace dk
