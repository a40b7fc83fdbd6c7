/*
 * Builds and drives the progress window. The window is made with a directory-scan look of folder
 * and file counters; ShowProgress swaps that for a percentage bar and a caption, and
 * RestoreFirstLook puts it back whenever the window finishes or closes. closeEvent treats any
 * close not preceded by FinishProgress or the OK button as a cancel, which RequestCancel turns
 * into one UserCancelled signal. Display, a ProgressRun bar, makes one window per run, forwards
 * positions to it and maps that signal onto the run's RequestCancel.
 */
#include "output/ProgressWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace dk {

namespace {

// Places the label by its top-left corner and sizes it to its text, so the caption's length
// decides its width.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

// Both buttons share one row at y 88 and start hidden.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int left) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, 88, 75, 25);
    button->hide();
    return button;
}

} // namespace

ProgressWindow::ProgressWindow(const LocaleTexts& texts, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      texts_(texts) {
    setObjectName(QStringLiteral("ProgressWindow"));
    // Every close, FinishProgress's included, deletes the object, so afterwards only a QPointer to
    // it may be used.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(410, 123);
    // The first look: the counters of a directory scan. A run never shows it;
    // the window is made with it and returns to it when it closes.
    setWindowTitle(QStringLiteral(u"Прогресс считывания структуры каталога"));

    foldersLabel = MakeLabel(this, "foldersLabel", QStringLiteral(u"Папок:"), 8, 8);
    folderCountLabel = MakeLabel(this, "folderCountLabel", QStringLiteral("0"), 97, 8);
    filesLabel = MakeLabel(this, "filesLabel", QStringLiteral(u"Файлов:"), 8, 26);
    fileCountLabel = MakeLabel(this, "fileCountLabel", QStringLiteral("0"), 97, 26);

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setGeometry(8, 48, 393, 17);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    progressBar->hide();

    okButton = MakeButton(this, "okButton", QStringLiteral("OK"), 168);
    connect(okButton, &QPushButton::clicked, this, &ProgressWindow::okClicked);
    cancelButton = MakeButton(this, "cancelButton", QString(), 328);
    connect(cancelButton, &QPushButton::clicked, this, &ProgressWindow::cancelClicked);

    // The first look's texts are saved once the widgets exist and before ShowProgress replaces the
    // title and label texts, so RestoreFirstLook can put them back.
    firstCaption_ = windowTitle();
    firstDirsCaption_ = foldersLabel->text();
    firstFilesCaption_ = filesLabel->text();
    cancelButton->setText(QString::fromStdString(texts_.Caption(caption::Cancel)));
}

void ProgressWindow::ShowProgress(const QString& caption) {
    for (QLabel* label : {foldersLabel, folderCountLabel, filesLabel, fileCountLabel})
        label->hide();
    progressBar->show();
    foldersLabel->setText(QString::fromStdString(texts_.Caption(caption::Folders)));
    filesLabel->setText(QString::fromStdString(texts_.Caption(caption::Files)));
    setWindowTitle(caption);
    // Centres the window on its owner's top-level frame; with no parent it stays where the window
    // system places it.
    if (QWidget* owner = parentWidget()) {
        const QPoint centre = owner->window()->frameGeometry().center();
        move(centre - QPoint(width() / 2, height() / 2));
    }
    show();
    repaint();
    ProcessEventsOnce();
}

void ProgressWindow::SetPosition(int percent) {
    position_ = percent;
    // position_ keeps the raw value, so after 150 Position() answers 150 while the bar shows 100.
    progressBar->setValue(std::clamp(percent, 0, 100));
    progressBar->repaint();
}

void ProgressWindow::ProcessEventsOnce() {
    QCoreApplication::processEvents();
}

void ProgressWindow::ShowPosition(int percent) {
    SetPosition(percent);
    ProcessEventsOnce();
}

void ProgressWindow::FinishProgress() {
    okFlag_ = true;
    RestoreFirstLook();
    close();
}

// Any close that the run itself did not ask for is the user's wish to stop.
void ProgressWindow::closeEvent(QCloseEvent* event) {
    RestoreFirstLook();
    // okFlag_ is set only by FinishProgress and okClicked, so only those closes skip the cancel
    // request.
    if (!okFlag_)
        RequestCancel();
    event->accept();
}

void ProgressWindow::okClicked() {
    okFlag_ = true;
    close();
}

void ProgressWindow::cancelClicked() {
    RequestCancel();
}

void ProgressWindow::RestoreFirstLook() {
    setWindowTitle(firstCaption_);
    for (QLabel* label : {folderCountLabel, fileCountLabel, foldersLabel, filesLabel})
        label->show();
    progressBar->hide();
    foldersLabel->setText(firstDirsCaption_);
    filesLabel->setText(firstFilesCaption_);
    okButton->hide();
}

void ProgressWindow::RequestCancel() {
    // A cancel-button press followed by a close emits UserCancelled just once.
    if (cancelRequested_)
        return;
    cancelRequested_ = true;
    emit UserCancelled();
}

ProgressWindow::Display::Display(const LocaleTexts& texts, QWidget* parent, ProgressRun& run)
    : run_(run), window_(new ProgressWindow(texts, parent)) {
    QObject::connect(window_, &ProgressWindow::UserCancelled, window_,
                     [this] { run_.RequestCancel(); });
}

// A display dropped before Finish closes a still-live window, which closeEvent treats as a user
// cancel and passes on to the run.
ProgressWindow::Display::~Display() {
    if (window_)
        window_->close();
}

void ProgressWindow::Display::Show(std::int32_t kind, std::int64_t total, const QString& caption) {
    // The display itself is the run's bar, so each change of whole percentage reaches ShowPosition
    // below.
    run_.Start(kind, total, this);
    window_->ShowProgress(caption);
}

void ProgressWindow::Display::Finish() {
    if (window_ && !run_.CancelRequested())
        window_->FinishProgress();
    // Whatever the run closed, the display no longer shows it.
    window_ = nullptr;
    run_.End();
}

void ProgressWindow::Display::ShowPosition(int percent) {
    if (window_)
        window_->ShowPosition(percent);
}

} // namespace dk
