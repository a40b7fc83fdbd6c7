#include "output/PaintNow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace dk {

void PaintNow(QWidget& topLevel) {
    // A window manager maps a new window a few round trips after show();
    // a window that never maps (minimised, say) must not hold the work up.
    const QDeadlineTimer deadline(500);
    bool waited = false;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const QWindow* handle = topLevel.windowHandle();
        if (!handle || handle->isExposed() || deadline.hasExpired())
            break;
        waited = true;
        QThread::msleep(5);
    }
    // The window manager frames a window just after it maps it, and a frame
    // drawn around it clears it once more; a moment more lets that pass. A
    // window that was there at once (no window manager in between), or that
    // has no frame, needs no such moment.
    const bool framed = !(topLevel.windowFlags() & Qt::FramelessWindowHint);
    const QDeadlineTimer settled(waited && framed ? 30 : 0);
    while (!settled.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(2);
    }
    topLevel.repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace dk
