#pragma once

class QWidget;

namespace dk {

// Paints a window that is shown before long work on the user-interface
// thread starts, so the work does not run behind a black or empty frame: it
// waits (a short while at most) until the window system has mapped the
// window, then paints it and lets pending window events run once. The user's
// input meanwhile waits for the work to end.
void PaintNow(QWidget& topLevel);

} // namespace dk
