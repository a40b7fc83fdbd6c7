#include "output/PaintNow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace dk {

void PaintNow(QWidget& window) {
    // A window manager maps a new window a few round trips after show();
    // a window that never maps (minimised, say) must not hold the work up.
    const QDeadlineTimer deadline(500);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const QWindow* handle = window.windowHandle();
        if (!handle || handle->isExposed() || deadline.hasExpired())
            break;
        QThread::msleep(5);
    }
    // The window manager frames a window just after it maps it, and a frame
    // drawn around it clears it once more; a moment more lets that pass.
    const QDeadlineTimer settled(30);
    while (!settled.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(2);
    }
    window.repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace dk
