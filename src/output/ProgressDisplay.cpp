/*
 * Ties a ProgressRun to a new ProgressWindow: Show starts the run with this display as its bar,
 * positions pass through while the window lives, and the window's cancel signal becomes the run's
 * cancel request.
 */
#include "output/ProgressDisplay.h"

#include "output/ProgressWindow.h"

namespace dk {

ProgressDisplay::ProgressDisplay(const LocaleTexts& texts, QWidget* parent, ProgressRun& run)
    : run_(run), window_(new ProgressWindow(texts, parent)) {
    // With the window as context, this connection is dropped when the window deletes itself.
    QObject::connect(window_, &ProgressWindow::UserCancelled, window_,
                     [this] { run_.RequestCancel(); });
}

ProgressDisplay::~ProgressDisplay() {
    if (window_)
        window_->close();
}

void ProgressDisplay::Show(std::int32_t kind, std::int64_t total, const QString& caption) {
    run_.Start(kind, total, this);
    window_->ShowProgress(caption);
}

void ProgressDisplay::Finish() {
    if (window_ && !run_.CancelRequested())
        window_->FinishProgress();
    // Whatever the run closed, the display no longer shows it.
    window_ = nullptr;
    run_.End();
}

void ProgressDisplay::ShowPosition(int percent) {
    if (window_)
        window_->ShowPosition(percent);
}

} // namespace dk
