#pragma once

class QWidget;

namespace dk {

// Keeps a top-level window on its screen at any scale: its minimum size and
// size shrink to the screen's available area (less room for the window
// manager's frame), and a window placed partly off that area, or not placed
// yet when `centre` is set, is centred on it. On a screen that has room, a
// window keeps the sizes it was given.
void FitToScreen(QWidget& window, bool centre);

} // namespace dk
