#pragma once

#include <QKeySequence>
#include <QString>
#include <QStyle>
#include <cstdint>
#include <span>

namespace dk {

class MainWindow;

// One command of the main window as the user reaches it: the action, its
// text, hint, icon and shortcut, and where it shows: a toolbar button, an
// item of the detail list's context menu, or only its shortcut.
struct WindowAction {
    const char* name;           // the action's object name
    std::int32_t entry;         // its text in the caption table, its hint in the hint table
    const char* icon = nullptr; // a theme icon, with a style icon where the theme has none
    QStyle::StandardPixmap fallbackIcon = QStyle::SP_CustomBase;
    void (*run)(MainWindow&) = nullptr;
    QKeyCombination shortcut = {};
    QKeyCombination otherShortcut = {}; // a second key, as other programs have it
    // The toolbar button: its object name, left edge and width (the Russian
    // texts need a wider About button).
    const char* button = nullptr;
    int left = 0;
    int width = 0;
    int russianWidth = 0;
    const char* menuItem = nullptr; // the context menu item's object name
    // Its text in the note table, for a command the caption table has no
    // row for, and its hint there.
    std::int32_t note = -1;
    std::int32_t hintNote = -1;
};

// Every action of the main window, in toolbar order, then the context menu's.
std::span<const WindowAction> WindowActions();

// A hint with its action's shortcut after it, as tooltips show it: "Open
// the list (Ctrl+O)". A hint that already names the shortcut, or is empty,
// stays as it is.
QString WithShortcut(const QString& hint, const QKeySequence& shortcut);

// The toolbar's separators, by left edge.
inline constexpr int ToolbarSeparators[] = {0, 53, 266, 512, 635, 712};

} // namespace dk
