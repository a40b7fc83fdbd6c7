#pragma once

#include "output/ProgressRun.h"
#include "texts/LocaleTexts.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

namespace dk {

// The progress window of one run over the tree (saving, text export): a
// percentage bar, and closing it is the user's only way to cancel. A new
// window is made for each run; it deletes itself once closed, so holders
// keep it in a QPointer.
class ProgressWindow : public QWidget {
    Q_OBJECT

public:
    // One progress run on screen: a new progress window for the run, the bar
    // moved by the run's steps, and the user's closing of the window turned
    // into the run's cancel request.
    class Display : public ProgressRun::Bar {
    public:
        Display(const LocaleTexts& texts, QWidget* parent, ProgressRun& run);
        ~Display() override;

        // Starts the run and shows the window with `caption`.
        void Show(std::int32_t kind, std::int64_t total, const QString& caption);
        // Closes the window when the run was not cancelled; ends the run. A
        // second call does nothing more.
        void Finish();

        void ShowPosition(int percent) override;

    private:
        ProgressRun& run_;
        QPointer<ProgressWindow> window_;
    };

    explicit ProgressWindow(const LocaleTexts& texts, QWidget* parent = nullptr);

    // Turns the first look into the run's look (counters hidden, bar shown,
    // `caption` as the title), shows and repaints the window at once and lets
    // pending window events run once, so the window is up before the walk.
    void ShowProgress(const QString& caption);

    // Moves the bar and repaints it at once; a position above 100 shows a
    // full bar. Position() answers what was set, not what is drawn.
    void SetPosition(int percent);
    int Position() const { return position_; }

    // Lets pending window events run once: the point where a close by the
    // user reaches the window.
    void ProcessEventsOnce();

    // SetPosition, then ProcessEventsOnce: what a step that changes the
    // whole percentage does.
    void ShowPosition(int percent);

    // The run completed: restores the first look and closes the window
    // without asking for a cancel.
    void FinishProgress();

    // The user closed the window (or pressed its cancel button) during the run.
    bool CancelRequested() const { return cancelRequested_; }

signals:
    // Emitted once, when the user asks the run to stop.
    void UserCancelled();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void okClicked();
    void cancelClicked();

private:
    void RestoreFirstLook();
    void RequestCancel();

    const LocaleTexts& texts_;
    QString firstCaption_;
    QString firstDirsCaption_;
    QString firstFilesCaption_;
    bool okFlag_ = false;
    bool cancelRequested_ = false;
    int position_ = 0;

    QLabel* foldersLabel;
    QLabel* folderCountLabel;
    QLabel* filesLabel;
    QLabel* fileCountLabel;
    QProgressBar* progressBar;
    QPushButton* okButton;
    QPushButton* cancelButton;
};

} // namespace dk
