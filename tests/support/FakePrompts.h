#pragma once

// Answers the window's message boxes and file dialogs in the user's place,
// and remembers what was shown.
#include "texts/UserPrompts.h"

#include "UiTestHelpers.h"

#include <QPrinter>
#include <QStringList>
#include <deque>
#include <functional>

namespace dk::test {

struct FakePrompts : UserPrompts {
    struct Shown {
        QString text;
        QString caption;
        QMessageBox::Icon icon;
    };
    std::vector<Shown> messages;
    std::vector<QString> questions;
    std::deque<QMessageBox::StandardButton> answers; // Question answers, in order
    std::deque<QString> files;                       // names the file dialogs return
    QString lastFilter, lastTitle, lastProposed, lastFolder;
    // The print dialog: its answers in order (Cancelled when none are left),
    // the PDF an answer other than Cancelled prints into, and what the user
    // sets in the dialog besides.
    std::deque<PrintChoice> printChoices;
    QString printFile;
    std::function<void(QPrinter&)> printSettings;
    int printDialogs = 0;
    QString previewCaption;

    void Message(QWidget*, const QString& text, QMessageBox::Icon icon,
                 const QString& caption) override {
        messages.push_back({text, caption, icon});
    }
    QMessageBox::StandardButton Question(QWidget*, const QString& text, const QString&,
                                         QMessageBox::StandardButtons) override {
        questions.push_back(text);
        if (answers.empty())
            return QMessageBox::Cancel;
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QString OpenFileName(QWidget*, const QString& title, const QString& filter,
                         const QString& folder) override {
        lastFolder = folder;
        lastTitle = title;
        lastFilter = filter;
        return Next();
    }
    QString FolderName(QWidget*, const QString& title, const QString& folder) override {
        lastFolder = folder;
        lastTitle = title;
        return Next();
    }
    QString SaveFileName(QWidget*, const QString& title, const QString& filter,
                         const QString& proposed) override {
        lastTitle = title;
        lastFilter = filter;
        lastProposed = proposed;
        return Next();
    }
    // PrintedFromPreview draws the pages as the preview's own print does.
    PrintChoice ChoosePrintSettings(QWidget*, QPrinter& printer, const QString& caption,
                                    const std::function<void(QPrinter&)>& render) override {
        ++printDialogs;
        previewCaption = caption;
        if (printChoices.empty())
            return PrintChoice::Cancelled;
        const PrintChoice choice = printChoices.front();
        printChoices.pop_front();
        if (choice == PrintChoice::Cancelled)
            return choice;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printFile);
        if (printSettings)
            printSettings(printer);
        if (choice == PrintChoice::PrintedFromPreview)
            render(printer);
        return choice;
    }
    QString Next() {
        if (files.empty())
            return {};
        const QString file = files.front();
        files.pop_front();
        return file;
    }
    QStringList MessageTexts() const {
        QStringList texts;
        for (const Shown& m : messages)
            texts << m.text;
        return texts;
    }
};

} // namespace dk::test
