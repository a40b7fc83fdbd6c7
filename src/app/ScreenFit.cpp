#include "app/ScreenFit.h"

#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace dk {

void FitToScreen(QWidget& window, bool centre) {
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    // The frame is the window manager's and unknown until the window is
    // mapped; leave room for a title bar and borders of the usual size.
    const int border = window.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &window);
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    const QRect area =
        screen->availableGeometry().adjusted(border, titleBar + border, -border, -border);
    const QSize minimum = window.minimumSize().boundedTo(area.size());
    window.setMinimumSize(minimum);
    window.resize(window.size().boundedTo(area.size()).expandedTo(minimum));
    const QRect placed(window.pos(), window.size());
    if (centre || !area.contains(placed))
        window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

} // namespace dk
