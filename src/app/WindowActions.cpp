/*
 * Defines the table from which the main window builds its actions, toolbar buttons and
 * context-menu items, and the helper that puts a shortcut into a tooltip. Entries come in toolbar
 * order, then the context menu's. Each entry's run pointer calls one MainWindow command, and its
 * left and width place its button. An entry of -1 takes its text from the note table instead of
 * the caption table. The left edges leave gaps where ToolbarSeparators draws lines: for example,
 * the open button covers 0 to 51, and the back button starts at 54, after the separator at 53.
 */
#include "app/WindowActions.h"

#include "app/MainWindow.h"
#include "texts/LocaleTexts.h"

namespace dk {

// The hint comes back unchanged when either the hint or the shortcut is empty. So an action
// without a shortcut shows no parenthesis, and an action without a hint still gets no tooltip.
QString WithShortcut(const QString& hint, const QKeySequence& shortcut) {
    if (hint.isEmpty() || shortcut.isEmpty())
        return hint;
    // NativeText spells the keys the way the platform does, so the check below compares against
    // the same text a translated hint would contain.
    const QString keys = shortcut.toString(QKeySequence::NativeText);
    // A hint that already names the keys, such as "Open (Ctrl+O)", is not given them a second
    // time.
    return hint.contains(keys) ? hint : hint + " (" + keys + ")";
}

// Returns a span over a function-local static array. The array is built once, on the first call,
// and every caller sees the same entries for the rest of the run. The About button's Russian width
// of 75 ends it at 710, still before the separator at 712; the catalogue button starts at 714.
std::span<const WindowAction> WindowActions() {
    // One action a group of lines, its fields in the table's order (aligned by hand).
    // clang-format off
    static const WindowAction actions[] = {
        {.name = "openAction", .entry = caption::Open, .icon = "document-open",
         .fallbackIcon = QStyle::SP_DialogOpenButton,
         .run = [](MainWindow& window) { window.openList(); },
         .shortcut = Qt::CTRL | Qt::Key_O,
         .button = "openButton", .left = 0, .width = 52},
        {.name = "backAction", .entry = caption::Back, .icon = "go-previous",
         .fallbackIcon = QStyle::SP_ArrowBack,
         .run = [](MainWindow& window) { window.goBack(); },
         .shortcut = Qt::ALT | Qt::Key_Left,
         .button = "backButton", .left = 54, .width = 52},
        {.name = "forwardAction", .entry = caption::Forward, .icon = "go-next",
         .fallbackIcon = QStyle::SP_ArrowForward,
         .run = [](MainWindow& window) { window.goForward(); },
         .shortcut = Qt::ALT | Qt::Key_Right,
         .button = "forwardButton", .left = 106, .width = 52},
        {.name = "upAction", .entry = caption::Up, .icon = "go-up",
         .fallbackIcon = QStyle::SP_ArrowUp,
         .run = [](MainWindow& window) { window.goUp(); },
         .shortcut = QKeyCombination(Qt::Key_Backspace), .otherShortcut = Qt::ALT | Qt::Key_Up,
         .button = "upButton", .left = 158, .width = 52},
        {.name = "searchAction", .entry = caption::Find, .icon = "edit-find",
         .fallbackIcon = QStyle::SP_FileDialogContentsView,
         .run = [](MainWindow& window) { window.search(); },
         .shortcut = Qt::CTRL | Qt::SHIFT | Qt::Key_F,
         .button = "searchButton", .left = 210, .width = 57},
        {.name = "markNeededAction", .entry = caption::Needed, .icon = "emblem-default",
         .fallbackIcon = QStyle::SP_DialogApplyButton,
         .run = [](MainWindow& window) { window.markNeeded(); },
         .button = "neededButton", .left = 268, .width = 61, .menuItem = "markNeededItem"},
        {.name = "markNotNeededAction", .entry = caption::NotNeeded, .icon = "edit-delete",
         .fallbackIcon = QStyle::SP_DialogDiscardButton,
         .run = [](MainWindow& window) { window.markNotNeeded(); },
         .button = "notNeededButton", .left = 329, .width = 61, .menuItem = "markNotNeededItem"},
        {.name = "clearMarksAction", .entry = caption::Clear, .icon = "edit-clear",
         .fallbackIcon = QStyle::SP_DialogResetButton,
         .run = [](MainWindow& window) { window.clearMarks(); },
         .button = "clearButton", .left = 390, .width = 61, .menuItem = "clearMarksItem"},
        {.name = "saveAction", .entry = caption::Save, .icon = "document-save",
         .fallbackIcon = QStyle::SP_DialogSaveButton,
         .run = [](MainWindow& window) { window.saveList(); },
         .shortcut = Qt::CTRL | Qt::Key_S,
         .button = "saveButton", .left = 451, .width = 61},
        {.name = "printAction", .entry = caption::Print, .icon = "document-print",
         .fallbackIcon = QStyle::SP_FileDialogDetailedView,
         .run = [](MainWindow& window) { window.printList(); },
         .shortcut = Qt::CTRL | Qt::Key_P,
         .button = "printButton", .left = 514, .width = 61},
        {.name = "exportAction", .entry = caption::Export, .icon = "document-export",
         .fallbackIcon = QStyle::SP_FileIcon,
         .run = [](MainWindow& window) { window.exportText(); },
         .shortcut = Qt::CTRL | Qt::Key_E,
         .button = "exportButton", .left = 575, .width = 61},
        {.name = "aboutAction", .entry = caption::About, .icon = "help-about",
         .fallbackIcon = QStyle::SP_MessageBoxInformation,
         .run = [](MainWindow& window) { window.showAbout(); },
         .shortcut = Qt::CTRL | Qt::Key_F1,
         .button = "aboutButton", .left = 636, .width = 61, .russianWidth = 75},
        {.name = "catalogueAction", .entry = -1, .icon = "folder-open",
         .fallbackIcon = QStyle::SP_DirOpenIcon,
         .run = [](MainWindow& window) { window.openCatalogue(); },
         .shortcut = Qt::CTRL | Qt::SHIFT | Qt::Key_O,
         .button = "catalogueButton", .left = 714, .width = 75,
         .note = note::OpenCatalogue, .hintNote = note::OpenCatalogueHint},
        {.name = "searchFieldAction", .entry = -1,
         .run = [](MainWindow& window) { window.focusSearchField(); },
         .shortcut = Qt::CTRL | Qt::Key_F, .note = note::FindInField},
        {.name = "commentAction", .entry = caption::Comment,
         .run = [](MainWindow& window) { window.comment(); },
         .menuItem = "commentItem"},
        {.name = "goToFolderAction", .entry = -1,
         .run = [](MainWindow& window) { window.goToFolder(); },
         .menuItem = "goToFolderItem", .note = note::GoToFolder},
        // Closing asks about unsaved changes as the close button does.
        {.name = "quitAction", .entry = -1,
         .run = [](MainWindow& window) { window.close(); },
         .shortcut = Qt::CTRL | Qt::Key_Q},
    };
    // clang-format on
    return actions;
}

} // namespace dk
