#pragma once

#include "texts/UserPrompts.h"

namespace dk {

// The prompts of a run that only takes a picture of the window: nobody is
// there to answer a message box, so every message goes to the standard error
// and the run counts as failed; questions are answered No and dialogs are
// cancelled.
class ScreenshotPrompts : public UserPrompts {
public:
    void Message(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                 const QString& caption) override;
    QMessageBox::StandardButton Question(QWidget* parent, const QString& text,
                                         const QString& caption,
                                         QMessageBox::StandardButtons buttons) override;
    QString OpenFileName(QWidget* parent, const QString& title, const QString& filter,
                         const QString& folder) override;
    QString SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                         const QString& proposed) override;
    QString FolderName(QWidget* parent, const QString& title, const QString& folder) override;
    PrintChoice ChoosePrintSettings(QWidget* parent, QPrinter& printer,
                                    const QString& previewCaption,
                                    const std::function<void(QPrinter&)>& render) override;

    // Whether a message was shown: what the picture shows is then not what
    // was asked for.
    bool Failed() const { return failed_; }

private:
    bool failed_ = false;
};

} // namespace dk
