#include "output/SaveListCommand.h"

#include "list/ListSaver.h"
#include "output/OutputHost.h"
#include "output/ProgressRun.h"
#include "output/ProgressWindow.h"
#include "output/SaveChangedLists.h"
#include "texts/FailureReasons.h"
#include "texts/UserPrompts.h"

#include <QApplication>
#include <QFile>
#include <functional>
#include <vector>

namespace dk {
namespace {

QString Note(const LocaleTexts& texts, std::int32_t index, const QString& listPath) {
    return QString::fromStdString(texts.Note(index)).arg(listPath);
}

// The reason in the interface language; the detail's English words stay
// for the command line.
std::string SaveFailureReason(const LocaleTexts& texts, const Result<SaveCode>& saved) {
    if (saved.SystemError != 0)
        return SystemErrorText(texts, saved.SystemError);
    if (saved.Code == SaveCode::OutOfMemory)
        return texts.Note(note::NotEnoughMemory);
    return texts.Note(note::ListNotWritten);
}

// One list written by `attempt` (a save with these options), asking before
// it writes over another program's work.
using SaveAttempt = std::function<Result<SaveCode>(const SaveOptions& options, bool overwrite)>;
Result<SaveCode> SaveAsking(OutputHost& host, OpenList& list, const SaveAttempt& attempt) {
    const LocaleTexts& texts = host.CommandTexts();
    const QString shownPath = QFile::decodeName(QByteArray::fromStdString(list.Path()));
    bool overwrite = false;
    bool fromFields = false;
    Result<SaveCode> saved;
    for (;;) {
        SaveOptions options;
        options.FromFields = fromFields;
        saved = attempt(options, overwrite);
        // Another window or program saved the list meanwhile: its work is not
        // overwritten unless the user says so; and when it was written over
        // in place, the question says what that costs.
        const bool changed = saved.Code == SaveCode::ListChanged && !overwrite;
        const auto& source = list.Records().Source();
        const bool gone =
            saved.Code == SaveCode::OriginalGone || (changed && source && !source->Intact());
        if ((!changed && saved.Code != SaveCode::OriginalGone) || fromFields)
            break;
        if (host.Prompts().Question(
                host.DialogParent(),
                Note(texts, gone ? note::ListWrittenOver : note::ListChangedOnDisk, shownPath),
                QString::fromStdString(texts.Message(message::Request)),
                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            break;
        overwrite = true;
        fromFields = gone;
    }
    return saved;
}

// A save that failed says so; a cancelled one, or one the user chose not to
// write over another program's work, needs no word.
void ReportSaveFailure(OutputHost& host, const OpenList& list, const Result<SaveCode>& saved) {
    if (saved.Done() || saved.Code == SaveCode::Cancelled || saved.Code == SaveCode::ListChanged ||
        saved.Code == SaveCode::OriginalGone)
        return;
    const LocaleTexts& texts = host.CommandTexts();
    host.Prompts().Message(host.DialogParent(),
                           QString::fromStdString(texts.Note(note::SaveFailed)) + " - " +
                               QFile::decodeName(QByteArray::fromStdString(list.Path())) + "\n" +
                               QString::fromStdString(SaveFailureReason(texts, saved)));
}

bool SaveOneList(OutputHost& host, OpenList& list) {
    const LocaleTexts& texts = host.CommandTexts();
    // A progress window for each attempt, closed before any question.
    const Result<SaveCode> saved = SaveAsking(host, list, [&](SaveOptions options, bool overwrite) {
        ProgressRun run;
        ProgressWindow::Display progress(texts, host.DialogParent(), run);
        progress.Show(ProgressKindSaving, SaveProgressTotal(list.Records()),
                      QString::fromStdString(texts.Message(message::SaveProgress)));
        options.Progress = &run;
        const Result<SaveCode> saved = list.Save(options, overwrite);
        progress.Finish();
        return saved;
    });
    host.EnableCommands(true);
    ReportSaveFailure(host, list, saved);
    return saved.Done();
}

// A catalogue: every changed list in turn under one progress window. A cancel
// stops the list being written, which stays as it was on disk, and every
// list after it. A list another program saved meanwhile is asked about and
// saved alone afterwards; a list that fails is reported and the others go on.
bool SaveCatalogue(OutputHost& host, const std::vector<OpenList*>& changed) {
    const LocaleTexts& texts = host.CommandTexts();
    ProgressRun run;
    ProgressWindow::Display progress(texts, host.DialogParent(), run);
    progress.Show(ProgressKindSaving, ChangedListsProgressTotal(changed),
                  QString::fromStdString(texts.Message(message::SaveProgress)));
    const std::vector<ListSaveOutcome> outcomes = SaveChangedLists(changed, &run);
    progress.Finish();
    bool all = true;
    for (std::size_t i = 0; i < changed.size(); ++i) {
        const ListSaveOutcome& outcome = outcomes[i];
        if (outcome.State == ListSaveState::Saved || outcome.State == ListSaveState::Unchanged)
            continue;
        const SaveCode code = outcome.Outcome.Code;
        if (outcome.State == ListSaveState::Failed &&
            (code == SaveCode::ListChanged || code == SaveCode::OriginalGone)) {
            all = SaveOneList(host, *changed[i]) && all;
            continue;
        }
        all = false;
        ReportSaveFailure(host, *changed[i], outcome.Outcome);
    }
    host.EnableCommands(true);
    return all;
}

} // namespace

bool RunSaveCommand(OutputHost& host) {
    OpenLists& lists = host.Lists();
    if (!lists.First().Root()) {
        host.ShowMessage(message::NoDataToSave);
        return false;
    }
    // Nothing may open, close or change the list from here on: the window is
    // disabled before events first run.
    host.EnableCommands(false);
    QApplication::processEvents();
    if (!lists.IsCatalogue())
        return SaveOneList(host, lists.First());
    return SaveCatalogue(host, lists.Changed());
}

} // namespace dk
