/*
 * Answers every prompt without a user, for a run that only takes a picture of the window. Each
 * message is printed to the standard error and marks the run failed. Questions are declined, and
 * the file, folder and print dialogs come back empty or cancelled.
 */
#include "app/ScreenshotPrompts.h"

#include <cstdio>

namespace dk {

void ScreenshotPrompts::Message(QWidget*, const QString& text, QMessageBox::Icon, const QString&) {
    failed_ = true;
    std::fprintf(stderr, "dorvik-light: %s\n", text.toUtf8().constData());
}

QMessageBox::StandardButton ScreenshotPrompts::Question(QWidget*, const QString&, const QString&,
                                                        QMessageBox::StandardButtons buttons) {
    // A question that offers No gets No; any other, such as one with only Ok and Cancel, gets
    // Cancel.
    return buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Cancel;
}

QString ScreenshotPrompts::OpenFileName(QWidget*, const QString&, const QString&, const QString&) {
    return {};
}

QString ScreenshotPrompts::FolderName(QWidget*, const QString&, const QString&) {
    return {};
}

QString ScreenshotPrompts::SaveFileName(QWidget*, const QString&, const QString&, const QString&) {
    return {};
}

PrintChoice ScreenshotPrompts::ChoosePrintSettings(QWidget*, QPrinter&, const QString&,
                                                   const std::function<void(QPrinter&)>&) {
    return PrintChoice::Cancelled;
}

} // namespace dk
