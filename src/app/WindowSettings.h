#pragma once

#include <QString>

class QHeaderView;
class QMainWindow;
class QSplitter;

namespace dk {

// What the main window remembers between runs, in the user's settings: its
// size and position, the splitter, the detail list's column widths, and the
// folder of the last list opened.
class WindowSettings {
public:
    // Puts back what was saved; false when nothing was, and the window keeps
    // the size and place it was given.
    static bool Restore(QMainWindow& window, QSplitter& splitter, QHeaderView& columns);
    static void Save(const QMainWindow& window, const QSplitter& splitter,
                     const QHeaderView& columns);

    // Where the Open dialog starts when no list is loaded; empty at first.
    static QString LastListFolder();
    static void SetLastListFolder(const QString& folder);
};

} // namespace dk
