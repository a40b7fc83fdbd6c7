#include "output/BusyWindow.h"

#include "output/PaintNow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>

namespace dk {

BusyWindow::BusyWindow(const LocaleTexts& texts, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint), texts_(texts) {
    setObjectName(QStringLiteral("BusyWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(214, 64);

    textPanel = new QLabel(this);
    textPanel->setObjectName(QStringLiteral("textPanel"));
    textPanel->setGeometry(rect());
    textPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    textPanel->setAlignment(Qt::AlignCenter);
    textPanel->setAutoFillBackground(true);
}

void BusyWindow::ShowBusy(std::optional<std::int32_t> captionIndex) {
    textPanel->setText(captionIndex ? QString::fromStdString(texts_.Caption(*captionIndex))
                                    : QString());
    if (QWidget* owner = parentWidget()) {
        const QPoint centre = owner->window()->frameGeometry().center();
        move(centre - QPoint(width() / 2, height() / 2));
    }
    show();
    PaintNow(*this);
}

// Only the operation that showed the window closes it: the work it stands for
// cannot be interrupted, and the operation still holds the window.
void BusyWindow::closeEvent(QCloseEvent* event) {
    if (event->spontaneous())
        event->ignore();
    else
        event->accept();
}

} // namespace dk
