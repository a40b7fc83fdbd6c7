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
    window.repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace dk
