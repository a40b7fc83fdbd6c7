#pragma once

namespace dk {

// What every window of the program shares, set once before the first one is
// made: the font the layout is measured in (the main window, the About
// window, message boxes and dialogs alike), the icon theme that file types
// are drawn from when the desktop names none, and the windows' icon.
void UseApplicationLook();

} // namespace dk
