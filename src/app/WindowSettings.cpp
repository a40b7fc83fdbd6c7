/*
 * Saves and restores the main window's geometry, splitter and column layout under fixed keys,
 * along with the folder of the last list. A default-constructed QSettings finds its store from the
 * application's organisation and name, so those must be set before any of these calls.
 */
#include "app/WindowSettings.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QSettings>
#include <QSplitter>

namespace dk {
namespace {

constexpr const char* GeometryKey = "window/geometry";
constexpr const char* SplitterKey = "window/splitter";
constexpr const char* ColumnsKey = "window/columns";
constexpr const char* LastFolderKey = "open/lastFolder";

} // namespace

bool WindowSettings::Restore(QMainWindow& window, QSplitter& splitter, QHeaderView& columns) {
    const QSettings settings;
    const QByteArray geometry = settings.value(GeometryKey).toByteArray();
    // With no saved geometry, or geometry Qt rejects, the splitter and columns are left alone too.
    // A first run therefore keeps every default layout.
    if (geometry.isEmpty() || !window.restoreGeometry(geometry))
        return false;
    // restoreState rejects an empty or invalid array and leaves the widget as it was.
    splitter.restoreState(settings.value(SplitterKey).toByteArray());
    columns.restoreState(settings.value(ColumnsKey).toByteArray());
    return true;
}

void WindowSettings::Save(const QMainWindow& window, const QSplitter& splitter,
                          const QHeaderView& columns) {
    QSettings settings;
    settings.setValue(GeometryKey, window.saveGeometry());
    settings.setValue(SplitterKey, splitter.saveState());
    settings.setValue(ColumnsKey, columns.saveState());
}

QString WindowSettings::LastListFolder() {
    return QSettings().value(LastFolderKey).toString();
}

void WindowSettings::SetLastListFolder(const QString& folder) {
    QSettings().setValue(LastFolderKey, folder);
}

} // namespace dk
